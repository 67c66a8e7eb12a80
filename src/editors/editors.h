#pragma once
// The editors of the main menu and the run's state they share. Each
// editor runs to its end and returns.

#include "console/console.h"
#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "text/code_table.h"

namespace gsedit {

struct Session {
  Console& console;
  RomFile& rom;
  // Where each table lies in the open image: the run's own, located when the
  // file was opened and again at each main-menu entry. Always given.
  RomLayout& layout;
  GameVersion version = GameVersion::kUnknown;
  // Rebuilt on every main-menu entry; each text editor adjusts a copy of it
  // for its visit.
  CodeTable code_to_text = BuildCodeToText();
  // The town map editor's selected tile; lasts for the whole run.
  int selected_tile = 0;
};

void NameEditor(Session& session);       // 1) Pokemon Name
void PokedexEditor(Session& session);    // 2) Pokedex Entry
void ItemEditor(Session& session);       // 3) Items
void StarterEditor(Session& session);    // 4) Starting Pokemon
void LearnsetEditor(Session& session);   // 5) Levels Pokemon Learn Attacks
void TownMapEditor(Session& session);    // 6) Town Map Editor
void EvolutionEditor(Session& session);  // 7) Evolution Editor
void BaseStatsEditor(Session& session);  // 8) Base Stats
void MoveDataEditor(Session& session);   // 9) Attack Data
void TmHmEditor(Session& session);       // A) TMs and HMs
void WildMonsEditor(Session& session);   // B) Wild Pokemon
void TrainerEditor(Session& session);    // C) Trainers

}  // namespace gsedit
