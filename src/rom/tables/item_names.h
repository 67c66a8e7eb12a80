#pragma once
// ItemNames: 256 names ended by 0x50, no gaps: items 1 to 190, then the TMs
// and HMs. The game finds a name by counting 0x50 codes and copies 13 bytes
// of it, so a renamed name moves every later one and the list keeps its end.

#include <cstddef>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/fields.h"
#include "rom/tables/text_form.h"

namespace gsedit {

inline constexpr int kItemNameCount = 256;
inline constexpr int kLastItem = 190;        // the last name that is an item
inline constexpr int kLongestItemName = 12;  // codes before the 0x50 the game copies

inline constexpr Field kItemNameField{"name", kLongestItemName, 1, kLongestItemName};

// The first `count` names.
std::vector<EndedText> ReadItemNames(const RomFile& rom, const RomLayout& layout,
                                     int count = kItemNameCount);

// The whole list as a rename changes it: the 256 names, and the 0x50 codes
// that directly follow the last name's own 0x50 (the bytes earlier shorter
// names gave up), up to the first other byte, the end of the table's bank or
// the file's end. The list's end lies just past that run; where the file ends
// inside the list, the run is empty and the list ends with the file.
struct ItemList {
  std::vector<EndedText> names;
  long long free = 0;  // the 0x50 run's length
};

ItemList ReadItemList(const RomFile& rom, const RomLayout& layout);
// The same for any `count` names from `start` that the game counts so (the
// attack names).
ItemList ReadNameList(const RomFile& rom, long long start, int count);
// One past the list's last byte.
long long ItemListEnd(const ItemList& list);
// The codes name `item` (from 1) may take: its own bytes (old 0x4E filler
// too) and the run after the last name, never more than the 12 the game
// copies.
std::size_t ItemNameBudget(const ItemList& list, int item);
// The list from name `item` on to the list's end as it becomes when that
// name's codes are `codes`: no 0x4E (the game prints it as a line end, so
// text printed after the name would land lower, past the screen), cut to the
// name's budget, every later name moved up by the bytes it freed or down by
// the bytes it took, and 0x50 after the last name up to the list's end, so
// the list keeps its place, length and count of names.
RomBytes ItemListFrom(const ItemList& list, int item, RomBytes codes);
// Writes that list over the old one, in one write.
void WriteItemName(RomFile& rom, const ItemList& list, int item, RomBytes codes);

void DiffItemNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

// The text form of such a list: "KEY N name: "TEXT"" for names 1 to `count`,
// each renamed as WriteItemName renames it (the names made shorter first, so
// the room they give up serves the longer ones), never cut: a name longer
// than its budget is refused.
struct NameListText {
  Table table;
  std::string_view key;  // "item", "attack"
  int count;
  ItemList (*read)(const RomFile& rom, const RomLayout& layout);
  void (*give)(TextNames& names, std::vector<RomBytes> list);
};
std::unique_ptr<TableText> NameListTableText(const TextSource& source, const NameListText& what);
// item N name: "TEXT", items 1 to 256.
std::unique_ptr<TableText> ItemNamesText(const TextSource& source);

}  // namespace gsedit
