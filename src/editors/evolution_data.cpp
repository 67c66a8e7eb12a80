#include "editors/evolution_data.h"

#include <algorithm>
#include <climits>

#include "text/name_display.h"

namespace gsedit::evolution {
namespace {

// The bytes from offset to the end of the file (none when it starts past it).
std::vector<std::uint8_t> ReadToEnd(const RomFile& rom, long long offset) {
  const long long count = std::min<long long>(rom.size() - offset, INT_MAX);
  if (count <= 0) return {};
  return rom.ReadBytes(offset + 1, static_cast<int>(count));
}

// One byte of the walk over the evolution and level-up lists. entry is the
// byte's place in the evolution list of pokemon, or 0 for a zero byte and for
// a byte of a level-up list.
struct WalkStep {
  int pokemon;
  int entry;
};

// Walks the lists of Pokemon 1 to 251 from the region's start: an evolution
// list, then a level-up list, each ended by a zero byte. Calls visit(index,
// byte, step) for every byte up to the last list's end or the file's end.
template <typename Visit>
void WalkRegion(const std::vector<std::uint8_t>& region, Visit visit) {
  int pokemon = 1;
  bool in_evolution_list = true;
  int entry = 0;
  for (std::size_t i = 0; i < region.size() && pokemon <= kPokemonCount; ++i) {
    const std::uint8_t byte = region[i];
    WalkStep step{pokemon, 0};
    if (byte == 0) {
      if (in_evolution_list) {
        in_evolution_list = false;
      } else {
        in_evolution_list = true;
        ++pokemon;
        entry = 0;
      }
    } else if (in_evolution_list) {
      step.entry = ++entry;
    }
    visit(i, byte, step);
  }
}

}  // namespace

std::string TypeName(int type) {
  switch (type) {
    case kLevel: return "Level";
    case kItem: return "Item";
    case kTrade: return "Trade";
    case kHappy: return "Happy";
    default: return "";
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
  WalkRegion(ReadToEnd(rom, kEvolutionRegionOffset),
             [&](std::size_t, std::uint8_t byte, const WalkStep& step) {
               if (step.entry > 0) {
                 data.table[static_cast<std::size_t>(step.pokemon)].SetEntry(step.entry, byte);
               }
             });
}

void LoadPokemonNames(const RomFile& rom, EvolutionData& data) {
  for (std::string& name : data.pokemon_names) name.clear();
  const std::vector<std::uint8_t> bytes = ReadToEnd(rom, kPokemonNamesOffset);
  const std::size_t count =
      std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(kPokemonCount) * kNameLength);
  for (std::size_t i = 0; i < count; ++i) {
    data.pokemon_names[1 + i / kNameLength] += NameDisplayForm(bytes[i]);
  }
}

void LoadItemNames(const RomFile& rom, EvolutionData& data) {
  for (std::string& name : data.item_names) name.clear();
  const std::vector<std::uint8_t> bytes = ReadToEnd(rom, kItemNamesOffset);
  std::size_t loaded = 0;
  std::string name;
  // A name the file ends inside of, without its 0x50, is not taken.
  for (std::size_t i = 0; i < bytes.size() && loaded < kItemNamesLoaded; ++i) {
    name += NameDisplayForm(bytes[i]);
    if (bytes[i] == kNameEnd) {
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
  std::vector<std::uint8_t> region = ReadToEnd(rom, kEvolutionRegionOffset);
  std::size_t walked = 0;
  WalkRegion(region, [&](std::size_t i, std::uint8_t, const WalkStep& step) {
    const int entry = step.entry > 0
                          ? data.table[static_cast<std::size_t>(step.pokemon)].Entry(step.entry)
                          : 0;
    // A zero would end the list early and shift every list after it.
    if (entry != 0) region[i] = static_cast<std::uint8_t>(entry);
    walked = i + 1;
  });
  // Every byte of the region is written back, changed or not.
  region.resize(walked);
  rom.WriteBytes(kEvolutionRegionOffset + 1, region);
}

}  // namespace gsedit::evolution
