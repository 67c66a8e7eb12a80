#pragma once
// The data side of the level-up attack editor: the Pokemon names, the attack
// names and every Pokemon's (level, attack) list, read from the ROM and the
// changed bytes written back to the very places they came from.

#include <array>
#include <string>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables.h"

namespace gsedit {

inline constexpr int kLearnsetPokemon = kPokemonCount;
// Every game has 251 attacks; the last, BEAT UP, is learnt on level-up too.
inline constexpr int kLearnsetAttacks = kMoveCount;
// Entries of a LearnTable row the screen can show: 15 (level, attack) pairs.
inline constexpr int kLearnRowEntries = 30;

struct LearnsetData {
  explicit LearnsetData(RomFile& rom_file, const RomLayout& rom_layout = KnownLayout(GameVersion::kGold))
      : rom(rom_file), layout(rom_layout) {}

  void LoadPokemonNames();
  void LoadAttackNames();
  void LoadLearnTable();
  void SaveLearnTable();

  // Entry k of row n, 0 where the row has no such entry.
  int Entry(int n, int k) const;

  RomFile& rom;
  RomLayout layout;
  // The lists as the last LoadLearnTable read them.
  std::vector<EvosAttacksLists> loaded;
  // Entry n: the shown name of Pokemon n (1..251); the rest stay empty.
  std::array<std::string, 256> pokemon_names;
  // Entry n: the shown name of attack n (1..251); 0 and 252..255 stay empty.
  std::array<std::string, 256> attack_names;
  // Rows 0..252 by Pokemon number. Entry k (from 1) of row n is the k-th
  // nonzero byte of Pokemon n's attack part: odd k a level, even k an attack.
  // A row has at least kLearnRowEntries + 1 entries; a longer attack part is
  // held whole so that saving writes back exactly what was read.
  std::vector<std::vector<int>> learn_table;
};

}  // namespace gsedit
