#pragma once
// MoveNames: the 251 attack names, each ended by 0x50.

#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/item_names.h"
#include "rom/tables/text_form.h"

namespace gsedit {

inline constexpr int kMoveCount = 251;

std::vector<EndedText> ReadMoveNames(const RomFile& rom, const RomLayout& layout,
                                     int count = kMoveCount);

// The names as a list the game counts: renamed as the item names are (the
// zeros after the last name give no room).
ItemList ReadMoveList(const RomFile& rom, const RomLayout& layout);

// The text form: attack N name: "TEXT", attacks 1 to 251.
std::unique_ptr<TableText> MoveNamesText(const TextSource& source);

void DiffMoveNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
