#pragma once
// The run's state, shared by the main menu and the editors.

#include "console/console.h"
#include "rom/rom_file.h"
#include "text/code_table.h"

namespace gsedit {

enum class GameVersion { kGold, kSilver, kUnknown };

struct Session {
  Console& console;
  RomFile& rom;
  GameVersion version = GameVersion::kUnknown;
  // Rebuilt on every main-menu entry; the text editors change entries of it
  // for the rest of their visit.
  CodeTable code_to_text = BuildCodeToText();
  // The town map editor's selected tile; lasts for the whole run.
  int selected_tile = 0;
};

}  // namespace gsedit
