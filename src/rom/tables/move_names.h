#pragma once
// MoveNames: the 251 attack names, each ended by 0x50.

#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/ended_text.h"

namespace gsedit {

inline constexpr int kMoveCount = 251;

std::vector<EndedText> ReadMoveNames(const RomFile& rom, const RomLayout& layout,
                                     int count = kMoveCount);

void DiffMoveNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
