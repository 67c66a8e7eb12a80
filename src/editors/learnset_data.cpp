#include "editors/learnset_data.h"

#include <algorithm>
#include <cstdint>

#include "text/name_display.h"

namespace gsedit {

void LearnsetData::LoadPokemonNames() {
  pokemon_names.fill({});
  const std::vector<RomBytes> records = ReadPokemonNames(rom, layout);
  for (int n = 1; n <= kLearnsetPokemon; ++n) {
    std::string name;
    for (std::uint8_t b : records[static_cast<std::size_t>(n)]) name += LearnsetCodeToText(b);
    pokemon_names[static_cast<std::size_t>(n)] = std::move(name);
  }
}

void LearnsetData::LoadAttackNames() {
  attack_names.fill({});
  const std::vector<EndedText> names = ReadMoveNames(rom, layout, kLearnsetAttacks);
  for (int c = 1; c <= kLearnsetAttacks; ++c) {
    for (std::uint8_t b : names[static_cast<std::size_t>(c - 1)].bytes)
      attack_names[static_cast<std::size_t>(c)] += LearnsetCodeToText(b);
  }
}

void LearnsetData::LoadLearnTable() {
  learn_table.assign(kLearnsetPokemon + 2, std::vector<int>(kLearnRowEntries + 1, 0));
  lengths.assign(kLearnsetPokemon + 2, 0);
  loaded = ReadEvosAttacks(rom, layout);
  area = MeasureEvosAttacks(rom, layout, loaded);
  for (int n = 1; n <= kLearnsetPokemon; ++n) {
    const RomBytes& attacks = loaded[static_cast<std::size_t>(n)].attacks.bytes;
    std::vector<int>& row = learn_table[static_cast<std::size_t>(n)];
    if (attacks.size() + 1 > row.size()) row.resize(attacks.size() + 1, 0);
    std::copy(attacks.begin(), attacks.end(), row.begin() + 1);
    lengths[static_cast<std::size_t>(n)] = static_cast<int>(attacks.size());
  }
}

namespace {

bool Movable(const EvosAttacksArea& area) {
  return area.room == ListsRoom::kFree || area.room == ListsRoom::kOtherData;
}

}  // namespace

ListEdit LearnsetData::InsertPair(int n, int p) {
  if (!Movable(area)) return ListEdit::kNotMovable;
  std::vector<int>& row = learn_table[static_cast<std::size_t>(n)];
  int& length = lengths[static_cast<std::size_t>(n)];
  if (p < 0 || 2 * p - 1 > length) return ListEdit::kUnfinishedPair;
  if (length + 2 > kLearnRowEntries) return ListEdit::kListFull;
  if (2 * p > length) return ListEdit::kUnfinishedPair;
  if (FreeSpace() < 2) return ListEdit::kNoRoom;
  const int level = p == 0 ? 1 : row[static_cast<std::size_t>(2 * p - 1)];
  const int attack = p == 0 ? 1 : row[static_cast<std::size_t>(2 * p)];
  row.insert(row.begin() + 2 * p + 1, {level, attack});
  length += 2;
  return ListEdit::kDone;
}

ListEdit LearnsetData::DeletePair(int n, int p) {
  if (!Movable(area)) return ListEdit::kNotMovable;
  std::vector<int>& row = learn_table[static_cast<std::size_t>(n)];
  int& length = lengths[static_cast<std::size_t>(n)];
  if (p < 1 || 2 * p - 1 > length) return ListEdit::kLastPair;
  if (length <= 2) return ListEdit::kLastPair;
  // An unfinished last pair gives up its one byte.
  length -= std::min(2, length - (2 * p - 2));
  if (row.size() < static_cast<std::size_t>(2 * p + 1))
    row.resize(static_cast<std::size_t>(2 * p + 1), 0);
  row.erase(row.begin() + 2 * p - 1, row.begin() + 2 * p + 1);
  row.resize(row.size() + 2, 0);
  return ListEdit::kDone;
}

long long LearnsetData::FreeSpace() const {
  long long free = area.free;
  for (int n = 1; n < static_cast<int>(loaded.size()); ++n) {
    free += static_cast<long long>(loaded[static_cast<std::size_t>(n)].attacks.bytes.size()) -
            lengths[static_cast<std::size_t>(n)];
  }
  return free;
}

void LearnsetData::SaveLearnTable() {
  bool moved = false;
  for (int n = 1; n < static_cast<int>(loaded.size()); ++n) {
    moved = moved || lengths[static_cast<std::size_t>(n)] !=
                         static_cast<int>(loaded[static_cast<std::size_t>(n)].attacks.bytes.size());
  }
  if (moved) {
    std::vector<EvosAttacksLists> lists = loaded;
    for (int n = 1; n < static_cast<int>(lists.size()); ++n) {
      const std::vector<int>& row = learn_table[static_cast<std::size_t>(n)];
      RomBytes& bytes = lists[static_cast<std::size_t>(n)].attacks.bytes;
      bytes.clear();
      for (int k = 1; k <= lengths[static_cast<std::size_t>(n)]; ++k)
        bytes.push_back(static_cast<std::uint8_t>(row[static_cast<std::size_t>(k)]));
    }
    WriteEvosAttacks(rom, layout, area, lists);
    return;
  }
  // Entry k of row n goes to the k-th byte of Pokemon n's level-up list; the
  // bytes that differ from the load are written in one piece.
  std::vector<std::pair<long long, std::uint8_t>> changes;
  for (int n = 1; n < static_cast<int>(loaded.size()); ++n) {
    const EndedText& list = loaded[static_cast<std::size_t>(n)].attacks;
    for (std::size_t i = 0; i < list.bytes.size(); ++i) {
      const int k = static_cast<int>(i) + 1;
      if (n >= static_cast<int>(learn_table.size()) ||
          k >= static_cast<int>(learn_table[static_cast<std::size_t>(n)].size()))
        continue;
      const auto value = static_cast<std::uint8_t>(
          learn_table[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)]);
      if (value != list.bytes[i])
        changes.emplace_back(list.offset + static_cast<long long>(i), value);
    }
  }
  WriteChangedBytes(rom, std::move(changes));
}

int LearnsetData::Entry(int n, int k) const {
  if (n < 0 || n >= static_cast<int>(learn_table.size())) return 0;
  const std::vector<int>& row = learn_table[n];
  if (k < 0 || k >= static_cast<int>(row.size())) return 0;
  return row[k];
}

}  // namespace gsedit
