#pragma once
// Typed readers and writers of the games' tables, over the open image and its
// layout. Every walk stops at the end of the file; every write is one
// RomFile::WriteBytes call.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "rom/changed_bytes.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/rom_reader.h"

namespace gsedit {

using RomBytes = std::vector<std::uint8_t>;

// ---- 0x50-ended texts: item and attack names, Pokedex pages.

struct EndedText {
  long long offset = 0;  // 0-based offset of the first byte
  RomBytes bytes;        // the bytes before the 0x50
  bool ended = false;    // false: the file ended first
};

// Reads up to the next 0x50 and passes it.
EndedText ReadEndedText(RomReader& reader);
// `count` texts one after another from `offset`; past the file's end they are
// empty (at the file's end, not ended).
std::vector<EndedText> ReadEndedTexts(const RomFile& rom, long long offset, int count);

std::vector<EndedText> ReadItemNames(const RomFile& rom, const RomLayout& layout, int count);
std::vector<EndedText> ReadMoveNames(const RomFile& rom, const RomLayout& layout, int count);

// ---- Pokemon names: ten-byte records.

// The 0-based offset of Pokemon n's record (n from 1).
long long PokemonNameOffset(const RomLayout& layout, int n);
// The records of Pokemon 1 to 251 (element 0 empty), each cut at the file's end.
std::vector<RomBytes> ReadPokemonNames(const RomFile& rom, const RomLayout& layout);

// ---- Pokedex entries: kind, 0x50, height and weight, page 1, page 2.

struct PokedexEntryBytes {
  long long kind = 0;  // the species kind text
  EndedText page1;     // starts four bytes after the kind's 0x50
  EndedText page2;
};

// The 0-based offset of entry n's kind text through the pointer table, or
// nothing when the layout has no pointer table.
std::optional<long long> PokedexEntryOffset(const RomFile& rom, const RomLayout& layout, int n);
// Entry n (1 to 251): through the pointer table where the layout has one,
// else by counting entries from kPokedexScanStart. Nothing when the file ends
// first.
std::optional<PokedexEntryBytes> ReadPokedexEntry(const RomFile& rom, const RomLayout& layout,
                                                  int n);

// ---- The starter balls.

std::array<int, kStarterCount> ReadStarters(const RomFile& rom, const RomLayout& layout);
// The three gift bytes, and each ball's picture, cry and name bytes that held
// the same species as its gift, in one write over their span.
void WriteStarters(RomFile& rom, const RomLayout& layout,
                   const std::array<std::uint8_t, kStarterCount>& species);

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
