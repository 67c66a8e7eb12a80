#pragma once
// ItemNames: 256 names ended by 0x50, no gaps: items 1 to 190, then the TMs
// and HMs. The game finds a name by counting 0x50 codes and copies 13 bytes
// of it, so a shorter name moves every later one and the list keeps its end.

#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/fields.h"

namespace gsedit {

inline constexpr int kItemNameCount = 256;
inline constexpr int kLastItem = 190;        // the last name that is an item
inline constexpr int kLongestItemName = 12;  // codes before the 0x50 the game copies

inline constexpr Field kItemNameField{"name", kLongestItemName, 1, kLongestItemName};

// The first `count` names.
std::vector<EndedText> ReadItemNames(const RomFile& rom, const RomLayout& layout,
                                     int count = kItemNameCount);
// The list from name `item` (from 1) on as it becomes when that name's codes
// are `codes`: never more bytes than the old name held, no 0x4E (the game
// prints it as a line end, so text printed after the name would land lower,
// past the screen), every later name moved up by the bytes it freed, and 0x50
// after the last name up to the list's old end, so the list keeps its place,
// length and count of names. Where the file ends inside the list, the list
// ends there.
RomBytes ItemListFrom(const std::vector<EndedText>& names, int item, RomBytes codes);
// Writes that list over the old one, in one write.
void WriteItemName(RomFile& rom, const std::vector<EndedText>& names, int item, RomBytes codes);

void DiffItemNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
