#pragma once
// The data side of the level-up attack editor: the Pokemon names, the attack
// names and every Pokemon's (level, attack) list, read from the ROM. Lists
// that kept their lengths go back to the very places they came from; when one
// grew or shrank, every list is packed again into the room the lists and the
// free space after them take, with the pointer table to match.

#include <array>
#include <string>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/evos_attacks.h"

namespace gsedit {

inline constexpr int kLearnsetPokemon = kPokemonCount;
// Every game has 251 attacks; the last, BEAT UP, is learnt on level-up too.
inline constexpr int kLearnsetAttacks = kLearnsetAttackField.max;
// Entries of a LearnTable row the screen can show: 15 (level, attack) pairs.
inline constexpr int kLearnRowEntries = 30;

// What an Insert or a Delete did.
enum class ListEdit {
  kDone,
  kNoRoom,          // Insert: less than a pair's two bytes of free space
  kListFull,        // Insert: the list has the 15 pairs the screen shows
  kUnfinishedPair,  // Insert: the pair has a level but no attack to copy
  kLastPair,        // Delete: a list keeps at least one pair
  kNotMovable,      // the lists cannot be packed again (see ListsRoom)
};

class LearnsetData {
 public:
  LearnsetData(RomFile& rom, const RomLayout& layout) : rom_(rom), layout_(layout) {}

  void LoadPokemonNames();
  void LoadAttackNames();
  void LoadLearnTable();
  // Writes the level-up bytes that changed in place, or, when a list changed
  // length, every list packed again with the pointer table (WriteEvosAttacks).
  // False when the lists could not be packed again: nothing was written.
  [[nodiscard]] bool SaveLearnTable();
  // Whether a list differs from the load: what SaveLearnTable would write.
  bool Changed() const;

  // The shown name of Pokemon n and of attack a; empty for numbers without one.
  const std::string& PokemonName(int n) const;
  const std::string& AttackName(int a) const;

  // Entry k of row n, 0 where the row has no such entry. Entry k (from 1) of
  // row n is byte k of Pokemon n's level-up list: odd k a level, even k an
  // attack.
  int Entry(int n, int k) const;
  void SetEntry(int n, int k, int value);
  // Pokemon n's pairs, an unfinished last one (a level without attack) too.
  int PairCount(int n) const;

  // Adds a copy of pair p (from 1) of Pokemon n's list right after it; p = 0
  // adds the pair (level 1, attack 1) before the first one.
  ListEdit InsertPair(int n, int p);
  // Removes pair p (from 1) of Pokemon n's list.
  ListEdit DeletePair(int n, int p);
  // Whether the lists can be packed again, as found at loading.
  ListsRoom Room() const { return area_.room; }
  // Bytes free after the lists: the free space found at loading, plus what
  // the lists gave up, less what they took since.
  long long FreeSpace() const;

 private:
  RomFile& rom_;
  RomLayout layout_;
  // The lists as the last LoadLearnTable read them, and where they lie.
  std::vector<EvosAttacksLists> loaded_;
  EvosAttacksArea area_;
  // Entry n: the shown name of Pokemon n (1..251); the rest stay empty.
  std::array<std::string, 256> pokemon_names_;
  // Entry n: the shown name of attack n (1..251); 0 and 252..255 stay empty.
  std::array<std::string, 256> attack_names_;
  // Rows 0..252 by Pokemon number, as Entry reads them. A row has at least
  // kLearnRowEntries + 1 entries; a longer list is held whole so that saving
  // writes back exactly what was read.
  std::vector<std::vector<int>> learn_table_;
  // Entry n: how many entries of row n are Pokemon n's list (the bytes of its
  // level-up list, odd when the last level has no attack).
  std::vector<int> lengths_;
};

}  // namespace gsedit
