#include "editors/evolution_data.h"

#include <algorithm>

#include "text/name_display.h"

namespace gsedit::evolution {
std::string TypeName(int type) {
  switch (type) {
    case kLevel:
      return "Level";
    case kItem:
      return "Item";
    case kTrade:
      return "Trade";
    case kHappy:
      return "Happy";
    default:
      return "";
  }
}

int EvolutionRow::Entry(int e) const {
  if (e < 1 || static_cast<std::size_t>(e) > entries.size()) return 0;
  return entries[static_cast<std::size_t>(e - 1)];
}

void EvolutionRow::SetEntry(int e, int value) {
  if (e < 1) return;
  if (static_cast<std::size_t>(e) > entries.size()) entries.resize(static_cast<std::size_t>(e), 0);
  entries[static_cast<std::size_t>(e - 1)] = static_cast<std::uint8_t>(value);
}

EvolutionSlot EvolutionData::Slot(int pokemon, int slot) const {
  const EvolutionRow& row = table[static_cast<std::size_t>(pokemon)];
  return {row.Entry(3 * slot - 2), row.Entry(3 * slot - 1), row.Entry(3 * slot)};
}

void EvolutionData::SetSlotType(int pokemon, int slot, int value) {
  table[static_cast<std::size_t>(pokemon)].SetEntry(3 * slot - 2, value);
}

void EvolutionData::SetSlotParameter(int pokemon, int slot, int value) {
  table[static_cast<std::size_t>(pokemon)].SetEntry(3 * slot - 1, value);
}

void EvolutionData::SetSlotTarget(int pokemon, int slot, int value) {
  table[static_cast<std::size_t>(pokemon)].SetEntry(3 * slot, value);
}

const std::string& EvolutionData::PokemonName(int number) const {
  static const std::string kNone;
  if (number < 0 || number >= static_cast<int>(pokemon_names.size())) return kNone;
  return pokemon_names[static_cast<std::size_t>(number)];
}

std::string EvolutionData::ItemName(int code) const {
  if (code < 0 || code > kItemNamesLoaded) return "?";
  return item_names[static_cast<std::size_t>(code)];
}

void LoadEvolutionTable(const RomFile& rom, EvolutionData& data, const RomLayout& layout) {
  for (EvolutionRow& row : data.table) row = EvolutionRow{};
  data.loaded = ReadEvosAttacks(rom, layout);
  for (int n = 1; n <= kPokemonCount; ++n) {
    const RomBytes& bytes = data.loaded[static_cast<std::size_t>(n)].evolutions.bytes;
    std::vector<std::uint8_t>& entries = data.table[static_cast<std::size_t>(n)].entries;
    if (entries.size() < bytes.size()) entries.resize(bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), entries.begin());
  }
}

void LoadPokemonNames(const RomFile& rom, EvolutionData& data, const RomLayout& layout) {
  for (std::string& name : data.pokemon_names) name.clear();
  const std::vector<RomBytes> records = ReadPokemonNames(rom, layout);
  for (int n = 1; n <= kPokemonCount; ++n) {
    for (std::uint8_t b : records[static_cast<std::size_t>(n)])
      data.pokemon_names[static_cast<std::size_t>(n)] += NameDisplayForm(b);
  }
}

void LoadItemNames(const RomFile& rom, EvolutionData& data, const RomLayout& layout) {
  for (std::string& name : data.item_names) name.clear();
  // A name the file ends inside of, without its 0x50, is not taken.
  const std::vector<EndedText> names = ReadItemNames(rom, layout, kItemNamesLoaded);
  for (int i = 1; i <= kItemNamesLoaded; ++i) {
    const EndedText& text = names[static_cast<std::size_t>(i - 1)];
    if (!text.ended) break;
    std::string name;
    for (std::uint8_t b : text.bytes) name += NameDisplayForm(b);
    name += NameDisplayForm(kCodeEnd);
    data.item_names[static_cast<std::size_t>(i)] = std::move(name);
  }
}

void LoadEvolutionData(const RomFile& rom, EvolutionData& data, const RomLayout& layout) {
  LoadEvolutionTable(rom, data, layout);
  LoadPokemonNames(rom, data, layout);
  LoadItemNames(rom, data, layout);
}

void SaveEvolutionTable(RomFile& rom, const EvolutionData& data) {
  std::vector<std::pair<long long, std::uint8_t>> changes;
  for (int n = 1; n < static_cast<int>(data.loaded.size()); ++n) {
    const EndedText& list = data.loaded[static_cast<std::size_t>(n)].evolutions;
    const std::vector<std::uint8_t>& entries = data.table[static_cast<std::size_t>(n)].entries;
    for (std::size_t i = 0; i < list.bytes.size() && i < entries.size(); ++i) {
      if (entries[i] != 0 && entries[i] != list.bytes[i])
        changes.emplace_back(list.offset + static_cast<long long>(i), entries[i]);
    }
  }
  WriteChangedBytes(rom, std::move(changes));
}

}  // namespace gsedit::evolution
