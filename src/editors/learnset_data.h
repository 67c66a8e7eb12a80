#pragma once
// The data side of the level-up attack editor: the Pokemon names, the attack
// names and every Pokemon's (level, attack) list, read from the ROM and the
// lists written back to the very bytes they came from.

#include <array>
#include <string>
#include <vector>

#include "rom/rom_file.h"

namespace gsedit {

// Pokemon name records: 10 bytes each, 0x50-padded; record n (1..251) at
// kPokemonNamesBase + 10 * n, so Pokemon 1's record is at 0x1B0B74.
inline constexpr long long kPokemonNamesBase = 0x1B0B6A;
// Bytes in one Pokemon name record.
inline constexpr int kPokemonNameLength = 10;
// Attack names, one after another, each ended by one 0x50 byte.
inline constexpr long long kAttackNamesOffset = 0x1B1574;
// Inside Pokemon 1's evolution list; the first zero byte from here closes it,
// and the (evolutions, 0, attacks, 0) records of all Pokemon follow in order.
inline constexpr long long kLearnRecordsOffset = 0x429B5;

// The game's end-of-text code.
inline constexpr int kNameEnd = 0x50;

inline constexpr int kLearnsetPokemon = 251;
inline constexpr int kLearnsetAttacks = 250;
// Entries of a LearnTable row the screen can show: 15 (level, attack) pairs.
inline constexpr int kLearnRowEntries = 30;

struct LearnsetData {
  explicit LearnsetData(RomFile& rom_file) : rom(rom_file) {}

  void LoadPokemonNames();
  void LoadAttackNames();
  void LoadLearnTable();
  void SaveLearnTable();

  // Entry k of row n, 0 where the row has no such entry.
  int Entry(int n, int k) const;

  RomFile& rom;
  // Entry n: the shown name of Pokemon n (1..251); the rest stay empty.
  std::array<std::string, 256> pokemon_names;
  // Entry n: the shown name of attack n (1..250); 0 and 251..255 stay empty.
  std::array<std::string, 256> attack_names;
  // Rows 0..252 by Pokemon number. Entry k (from 1) of row n is the k-th
  // nonzero byte of Pokemon n's attack part: odd k a level, even k an attack.
  // A row has at least kLearnRowEntries + 1 entries; a longer attack part is
  // held whole so that saving writes back exactly what was read.
  std::vector<std::vector<int>> learn_table;
};

}  // namespace gsedit
