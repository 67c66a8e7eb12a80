#include "editors/evolution_data.h"

#include <algorithm>

#include "rom/rom_reader.h"
#include "text/name_display.h"

namespace gsedit::evolution {
namespace {

// Walks the lists of Pokemon 1 to 251 from the region's start: an evolution
// list, then a level-up list, each ended by a zero byte. Calls
// visit(offset, bytes, count, pokemon, first_entry) for each run of non-zero
// bytes, with first_entry the place of its first byte in the evolution list
// of pokemon, or 0 for a run of a level-up list. Stops after the zero that ends
// Pokemon 251's level-up list, or at the end of the file; returns the offset
// one past the last byte walked.
template <typename Visit>
long long WalkRegion(const RomFile& rom, Visit visit) {
  constexpr long long kBlock = 4096;
  long long offset = kEvolutionRegionOffset;
  int pokemon = 1;
  bool in_evolution_list = true;
  long long entry = 0;
  while (pokemon <= kPokemonCount && offset < rom.size()) {
    const long long count = std::min<long long>(rom.size() - offset, kBlock);
    const std::vector<std::uint8_t> block = rom.ReadBytes(offset + 1, static_cast<int>(count));
    std::size_t i = 0;
    while (i < block.size() && pokemon <= kPokemonCount) {
      const auto zero = std::find(block.begin() + static_cast<std::ptrdiff_t>(i), block.end(), 0);
      const auto run = static_cast<std::size_t>(zero - block.begin()) - i;
      if (run > 0) {
        visit(offset + static_cast<long long>(i), block.data() + i, run, pokemon,
              in_evolution_list ? entry + 1 : 0);
        if (in_evolution_list) entry += static_cast<long long>(run);
        i += run;
      }
      if (i == block.size()) break;
      ++i;  // the zero that ends a list
      if (in_evolution_list) {
        in_evolution_list = false;
      } else {
        in_evolution_list = true;
        ++pokemon;
        entry = 0;
      }
    }
    offset += static_cast<long long>(i);
  }
  return offset;
}

}  // namespace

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

void LoadEvolutionTable(const RomFile& rom, EvolutionData& data) {
  for (EvolutionRow& row : data.table) row = EvolutionRow{};
  WalkRegion(rom, [&](long long, const std::uint8_t* bytes, std::size_t count, int pokemon,
                      long long first_entry) {
    if (first_entry == 0) return;
    std::vector<std::uint8_t>& entries = data.table[static_cast<std::size_t>(pokemon)].entries;
    const auto end = static_cast<std::size_t>(first_entry - 1) + count;
    if (entries.size() < end) entries.resize(end, 0);
    std::copy(bytes, bytes + count, entries.begin() + (first_entry - 1));
  });
}

void LoadPokemonNames(const RomFile& rom, EvolutionData& data) {
  for (std::string& name : data.pokemon_names) name.clear();
  RomReader reader(rom, kPokemonNamesOffset);
  for (int i = 0; i < kPokemonCount * kNameLength && !reader.AtEnd(); ++i) {
    data.pokemon_names[static_cast<std::size_t>(1 + i / kNameLength)] +=
        NameDisplayForm(reader.Next());
  }
}

void LoadItemNames(const RomFile& rom, EvolutionData& data) {
  for (std::string& name : data.item_names) name.clear();
  RomReader reader(rom, kItemNamesOffset);
  std::size_t loaded = 0;
  std::string name;
  // A name the file ends inside of, without its 0x50, is not taken.
  while (loaded < kItemNamesLoaded && !reader.AtEnd()) {
    const std::uint8_t byte = reader.Next();
    name += NameDisplayForm(byte);
    if (byte == kNameEnd) {
      data.item_names[++loaded] = std::move(name);
      name.clear();
    }
  }
}

void LoadEvolutionData(const RomFile& rom, EvolutionData& data) {
  LoadEvolutionTable(rom, data);
  LoadPokemonNames(rom, data);
  LoadItemNames(rom, data);
}

void SaveEvolutionTable(RomFile& rom, const EvolutionData& data) {
  std::vector<std::uint8_t> region;
  const long long end = WalkRegion(rom, [&](long long offset, const std::uint8_t* bytes,
                                            std::size_t count, int pokemon, long long first_entry) {
    // Zero bytes between the runs are written back as they were.
    region.resize(static_cast<std::size_t>(offset - kEvolutionRegionOffset), 0);
    const std::size_t start = region.size();
    region.insert(region.end(), bytes, bytes + count);
    if (first_entry == 0) return;  // a level-up list, written back as read
    const std::vector<std::uint8_t>& entries =
        data.table[static_cast<std::size_t>(pokemon)].entries;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t e = static_cast<std::size_t>(first_entry - 1) + i;
      // A zero would end the list early and shift every list after it.
      if (e < entries.size() && entries[e] != 0) region[start + i] = entries[e];
    }
  });
  region.resize(static_cast<std::size_t>(end - kEvolutionRegionOffset), 0);
  // Every byte of the region is written back, changed or not, in one write.
  rom.WriteBytes(kEvolutionRegionOffset + 1, region);
}

}  // namespace gsedit::evolution
