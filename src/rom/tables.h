#pragma once
// Typed readers and writers of the games' tables, over the open image and its
// layout. Every walk stops at the end of the file; every write is one
// RomFile::WriteAt call.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "rom/changed_bytes.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/rom_reader.h"
#include "rom/tables/copyright_gfx.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/item_names.h"
#include "rom/tables/move_names.h"
#include "rom/tables/pokedex_entries.h"
#include "rom/tables/pokemon_names.h"
#include "rom/tables/starters.h"

namespace gsedit {

// ---- Evolution and level-up lists.

struct EvosAttacksLists {
  EndedText evolutions;  // the records before the list's 0x00
  EndedText attacks;     // (level, attack) pairs before the 0x00
};

// The lists of Pokemon 1 to 251 (element 0 empty): through the pointer table
// where it was located, else walked from Pokemon 1's list, each list ended by
// 0x00. A list the file ends inside holds what there is; later ones are empty.
std::vector<EvosAttacksLists> ReadEvosAttacks(const RomFile& rom, const RomLayout& layout);

// Whether the lists can be packed again, and the room after them.
enum class ListsRoom {
  kFree,            // zeros from the last list's end to the bank's end
  kOtherData,       // other bytes lie between the last list and the bank's end
  kNotPacked,       // the lists do not follow one another in species order
  kNoPointerTable,  // no pointer table leads to the lists as read
};

struct EvosAttacksArea {
  ListsRoom room = ListsRoom::kNoPointerTable;
  long long first = 0;     // Pokemon 1's evolution list
  long long end = 0;       // one past Pokemon 251's closing 0x00
  long long bank_end = 0;  // one past the last byte of the lists' bank
  long long free = 0;      // bank_end - end for kFree, else 0
};

// Where the lists read by ReadEvosAttacks lie. They can be packed again only
// when the pointer table at the layout's place leads to every one of them,
// each follows the one before in species order, and all lie in the table's
// bank after it.
EvosAttacksArea MeasureEvosAttacks(const RomFile& rom, const RomLayout& layout,
                                   const std::vector<EvosAttacksLists>& lists);

// Writes the lists of Pokemon 1 to 251 (element 0 unused) one after another
// from area.first, each ended by 0x00, the pointer table to match, and 0x00
// over the bytes up to area.end that they no longer take; in one write.
// False, writing nothing, when the area cannot be packed or the lists do not
// fit before area.end + area.free.
bool WriteEvosAttacks(RomFile& rom, const RomLayout& layout, const EvosAttacksArea& area,
                      const std::vector<EvosAttacksLists>& lists);

}  // namespace gsedit
