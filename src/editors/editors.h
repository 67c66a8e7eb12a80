#pragma once
// The seven editors of the main menu. Each runs to its end and returns.

#include "flow/session.h"

namespace gsedit {

void NameEditor(Session& session);       // 1) Pokemon Name
void PokedexEditor(Session& session);    // 2) Pokedex Entry
void ItemEditor(Session& session);       // 3) Items
void StarterEditor(Session& session);    // 4) Starting Pokemon
void LearnsetEditor(Session& session);   // 5) Levels Pokemon Learn Attacks
void TownMapEditor(Session& session);    // 6) Town Map Editor
void EvolutionEditor(Session& session);  // 7) Evolution Editor

}  // namespace gsedit
