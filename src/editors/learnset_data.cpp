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
  loaded = ReadEvosAttacks(rom, layout);
  for (int n = 1; n <= kLearnsetPokemon; ++n) {
    const RomBytes& attacks = loaded[static_cast<std::size_t>(n)].attacks.bytes;
    std::vector<int>& row = learn_table[static_cast<std::size_t>(n)];
    if (attacks.size() + 1 > row.size()) row.resize(attacks.size() + 1, 0);
    std::copy(attacks.begin(), attacks.end(), row.begin() + 1);
  }
}

void LearnsetData::SaveLearnTable() {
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
      const auto value = static_cast<std::uint8_t>(learn_table[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)]);
      if (value != list.bytes[i]) changes.emplace_back(list.offset + static_cast<long long>(i), value);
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
