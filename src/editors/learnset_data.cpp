/*
 * Holds the level-up lists as rows of numbers that can grow and shrink, beside the lists as they
 * were read. Row entry k is list byte k, with entry 0 unused, and lengths_ says how much of a row
 * belongs to the list. InsertPair and DeletePair change row and length together, while SetEntry
 * changes a value only. FreeSpace, Changed and SaveLearnTable work by comparing with loaded_,
 * which a save does not refresh, so they go on measuring from the last LoadLearnTable.
 */
#include "editors/learnset_data.h"

#include <algorithm>
#include <cstdint>

#include "rom/tables/move_names.h"
#include "rom/tables/pokemon_names.h"
#include "text/name_display.h"

namespace gsedit {
namespace {

// InsertPair and DeletePair ask this first, so no list changes length when the lists cannot be
// packed again.
bool Movable(const EvosAttacksArea& area) {
  return area.room == ListsRoom::kFree || area.room == ListsRoom::kOtherData;
}

// Numbers outside the array share one empty string, static because a reference to it is returned.
const std::string& NameIn(const std::array<std::string, 256>& names, int n) {
  static const std::string kNone;
  if (n < 0 || n >= static_cast<int>(names.size())) return kNone;
  return names[static_cast<std::size_t>(n)];
}

}  // namespace

void LearnsetData::LoadPokemonNames() {
  pokemon_names_.fill({});
  const std::vector<RomBytes> records = ReadPokemonNames(rom_, layout_);
  for (int n = 1; n <= kLearnsetPokemon; ++n) {
    std::string name;
    for (std::uint8_t b : records[static_cast<std::size_t>(n)]) name += NameDisplayForm(b);
    pokemon_names_[static_cast<std::size_t>(n)] = std::move(name);
  }
}

void LearnsetData::LoadAttackNames() {
  // Needed because the names are built by appending; a second load would otherwise double them.
  attack_names_.fill({});
  const std::vector<EndedText> names = ReadMoveNames(rom_, layout_, kLearnsetAttacks);
  for (int c = 1; c <= kLearnsetAttacks; ++c) {
    for (std::uint8_t b : names[static_cast<std::size_t>(c - 1)].bytes)
      attack_names_[static_cast<std::size_t>(c)] += NameDisplayForm(b);
  }
}

void LearnsetData::LoadLearnTable() {
  // Two more than the Pokemon count gives rows 0 to 252, so the rows on either side of 1 to 251
  // exist and read as 0.
  learn_table_.assign(kLearnsetPokemon + 2, std::vector<int>(kLearnRowEntries + 1, 0));
  lengths_.assign(kLearnsetPokemon + 2, 0);
  loaded_ = ReadEvosAttacks(rom_, layout_);
  // Measures the lists just read, so it has to follow the read.
  area_ = MeasureEvosAttacks(rom_, layout_, loaded_);
  for (int n = 1; n <= kLearnsetPokemon; ++n) {
    const RomBytes& attacks = loaded_[static_cast<std::size_t>(n)].attacks.bytes;
    std::vector<int>& row = learn_table_[static_cast<std::size_t>(n)];
    // One more than the byte count, for the unused entry 0: a 34-byte list needs 35 entries.
    if (attacks.size() + 1 > row.size()) row.resize(attacks.size() + 1, 0);
    std::copy(attacks.begin(), attacks.end(), row.begin() + 1);
    lengths_[static_cast<std::size_t>(n)] = static_cast<int>(attacks.size());
  }
}

const std::string& LearnsetData::PokemonName(int n) const { return NameIn(pokemon_names_, n); }

const std::string& LearnsetData::AttackName(int a) const { return NameIn(attack_names_, a); }

int LearnsetData::Entry(int n, int k) const {
  if (n < 0 || n >= static_cast<int>(learn_table_.size())) return 0;
  const std::vector<int>& row = learn_table_[static_cast<std::size_t>(n)];
  if (k < 0 || k >= static_cast<int>(row.size())) return 0;
  return row[static_cast<std::size_t>(k)];
}

// Leaves lengths_ alone: a value set past the list's length can be read back through Entry but is
// not saved.
void LearnsetData::SetEntry(int n, int k, int value) {
  if (n < 1 || n >= static_cast<int>(learn_table_.size()) || k < 1) return;
  std::vector<int>& row = learn_table_[static_cast<std::size_t>(n)];
  if (k >= static_cast<int>(row.size())) row.resize(static_cast<std::size_t>(k) + 1, 0);
  row[static_cast<std::size_t>(k)] = value;
}

int LearnsetData::PairCount(int n) const {
  if (n < 0 || n >= static_cast<int>(lengths_.size())) return 0;
  // Rounds up to count an unfinished pair: 6 bytes are 3 pairs, 7 bytes are 4.
  return (lengths_[static_cast<std::size_t>(n)] + 1) / 2;
}

ListEdit LearnsetData::InsertPair(int n, int p) {
  if (!Movable(area_)) return ListEdit::kNotMovable;
  std::vector<int>& row = learn_table_[static_cast<std::size_t>(n)];
  int& length = lengths_[static_cast<std::size_t>(n)];
  // Pair p's level is entry 2p - 1; when that lies past the length there is no pair p.
  if (p < 0 || 2 * p - 1 > length) return ListEdit::kUnfinishedPair;
  // A list of 28 entries may still grow to 30; one of 29 would reach 31 and is full.
  if (length + 2 > kLearnRowEntries) return ListEdit::kListFull;
  if (2 * p > length) return ListEdit::kUnfinishedPair;
  // The space is shared by all the lists, so pairs added to other Pokemon count against it too.
  if (FreeSpace() < 2) return ListEdit::kNoRoom;
  // Copied out first, because the insert moves the row's entries and may reallocate them.
  const int level = p == 0 ? 1 : row[static_cast<std::size_t>(2 * p - 1)];
  const int attack = p == 0 ? 1 : row[static_cast<std::size_t>(2 * p)];
  // Entry 2p + 1 is the first after pair p. For p = 2 the copy lands in entries 5 and 6, and the
  // old entry 5 moves to 7.
  row.insert(row.begin() + 2 * p + 1, {level, attack});
  length += 2;
  return ListEdit::kDone;
}

ListEdit LearnsetData::DeletePair(int n, int p) {
  if (!Movable(area_)) return ListEdit::kNotMovable;
  std::vector<int>& row = learn_table_[static_cast<std::size_t>(n)];
  int& length = lengths_[static_cast<std::size_t>(n)];
  // kLastPair also answers for a p that names no pair.
  if (p < 1 || 2 * p - 1 > length) return ListEdit::kLastPair;
  if (length <= 2) return ListEdit::kLastPair;
  // An unfinished last pair gives up its one byte.
  length -= std::min(2, length - (2 * p - 2));
  // An unfinished last pair may have no attack entry to erase. A 33-byte list has a row of 34
  // entries, and removing its pair 17 covers entries 33 and 34, which takes 35.
  if (row.size() < static_cast<std::size_t>(2 * p + 1))
    row.resize(static_cast<std::size_t>(2 * p + 1), 0);
  row.erase(row.begin() + 2 * p - 1, row.begin() + 2 * p + 1);
  // Puts back two zeros at the end, so the row keeps its size and stays long enough for the
  // screen.
  row.resize(row.size() + 2, 0);
  return ListEdit::kDone;
}

// With 10 bytes free at loading and one list grown from 20 to 24, 6 are left. The terms are signed
// because a list that grew counts negative.
long long LearnsetData::FreeSpace() const {
  long long free = area_.free;
  for (int n = 1; n < static_cast<int>(loaded_.size()); ++n) {
    free += static_cast<long long>(loaded_[static_cast<std::size_t>(n)].attacks.bytes.size()) -
            lengths_[static_cast<std::size_t>(n)];
  }
  return free;
}

bool LearnsetData::Changed() const {
  for (int n = 1; n < static_cast<int>(loaded_.size()); ++n) {
    const RomBytes& bytes = loaded_[static_cast<std::size_t>(n)].attacks.bytes;
    // Settles differing lengths first, so the loop below cannot index past the loaded bytes.
    if (lengths_[static_cast<std::size_t>(n)] != static_cast<int>(bytes.size())) return true;
    for (int k = 1; k <= lengths_[static_cast<std::size_t>(n)]; ++k) {
      // Compared as the byte the save would write, not as the wider number the row holds.
      if (static_cast<std::uint8_t>(Entry(n, k)) != bytes[static_cast<std::size_t>(k - 1)])
        return true;
    }
  }
  return false;
}

bool LearnsetData::SaveLearnTable() {
  // Entry k of row n is byte k of Pokemon n's level-up list.
  std::vector<EvosAttacksLists> lists = loaded_;
  bool moved = false;
  for (int n = 1; n < static_cast<int>(lists.size()); ++n) {
    RomBytes& bytes = lists[static_cast<std::size_t>(n)].attacks.bytes;
    // Has to come before the clear, which loses the loaded length. Lengths are compared list by
    // list, so one list shrinking by 2 while another grows by 2 still counts as moved.
    moved = moved || lengths_[static_cast<std::size_t>(n)] != static_cast<int>(bytes.size());
    bytes.clear();
    for (int k = 1; k <= lengths_[static_cast<std::size_t>(n)]; ++k)
      bytes.push_back(static_cast<std::uint8_t>(Entry(n, k)));
  }
  // Lists of unchanged length can be written where they lie; one changed length shifts others, so
  // everything is packed anew, and that can fail.
  if (moved) return WriteEvosAttacks(rom_, layout_, area_, lists);
  WriteChangedEvosAttacks(rom_, loaded_, lists);
  return true;
}

}  // namespace gsedit
