#include "editors/learnset_data.h"

#include <algorithm>
#include <cstdint>

#include "rom/rom_reader.h"
#include "text/name_display.h"

namespace gsedit {

namespace {

// RomFile positions are 1-based.
long long Position(long long offset) { return offset + 1; }

// Walks the learn records from kLearnRecordsOffset by counting zero bytes and
// calls visit(byte, n, k) for every byte, in order: k is the entry number of
// an attack-part byte of Pokemon n, 0 for a zero byte or an evolution byte.
// Stops right after the zero that closes the evolution part following
// Pokemon 251's record, or at the end of the file.
template <typename Visit>
void WalkLearnRecords(const RomFile& rom, Visit visit) {
  bool attack_part = false;
  int n = 0;
  int k = 0;
  RomReader reader(rom, kLearnRecordsOffset);
  while (n <= kLearnsetPokemon && !reader.AtEnd()) {
    const int b = reader.Next();
    if (b == 0) {
      if (!attack_part) {
        ++n;
        k = 0;
      }
      attack_part = !attack_part;
      visit(b, n, 0);
    } else if (attack_part) {
      visit(b, n, ++k);
    } else {
      visit(b, n, 0);
    }
  }
}

}  // namespace

void LearnsetData::LoadPokemonNames() {
  pokemon_names.fill({});
  for (int n = 1; n <= kLearnsetPokemon; ++n) {
    const long long offset = kPokemonNamesBase + 1LL * kPokemonNameLength * n;
    // Bytes past the end of a short file are not part of any name.
    const long long present = std::clamp(rom.size() - offset, 0LL, 1LL * kPokemonNameLength);
    const std::vector<std::uint8_t> record =
        rom.ReadBytes(Position(offset), static_cast<int>(present));
    std::string name;
    for (std::uint8_t b : record) name += LearnsetCodeToText(b);
    pokemon_names[n] = std::move(name);
  }
}

void LearnsetData::LoadAttackNames() {
  attack_names.fill({});
  int c = 1;
  RomReader reader(rom, kAttackNamesOffset);
  while (c <= kLearnsetAttacks && !reader.AtEnd()) {
    const int b = reader.Next();
    if (b == kNameEnd) {
      ++c;
    } else {
      attack_names[c] += LearnsetCodeToText(static_cast<std::uint8_t>(b));
    }
  }
}

void LearnsetData::LoadLearnTable() {
  learn_table.assign(kLearnsetPokemon + 2, std::vector<int>(kLearnRowEntries + 1, 0));
  WalkLearnRecords(rom, [this](int b, int n, int k) {
    if (k == 0) return;
    std::vector<int>& row = learn_table[n];
    if (k >= static_cast<int>(row.size())) row.resize(k + 1, 0);
    row[k] = b;
  });
}

void LearnsetData::SaveLearnTable() {
  // The walked region is rebuilt byte for byte (attack-part bytes from the
  // table, every other byte as read) and written in one piece. A byte the
  // table does not hold (nothing loaded) is written back as read.
  std::vector<std::uint8_t> region;
  WalkLearnRecords(rom, [this, &region](int b, int n, int k) {
    const bool held = k > 0 && n < static_cast<int>(learn_table.size()) &&
                      k < static_cast<int>(learn_table[n].size());
    region.push_back(static_cast<std::uint8_t>(held ? learn_table[n][k] : b));
  });
  if (!region.empty()) rom.WriteBytes(Position(kLearnRecordsOffset), region);
}

int LearnsetData::Entry(int n, int k) const {
  if (n < 0 || n >= static_cast<int>(learn_table.size())) return 0;
  const std::vector<int>& row = learn_table[n];
  if (k < 0 || k >= static_cast<int>(row.size())) return 0;
  return row[k];
}

}  // namespace gsedit
