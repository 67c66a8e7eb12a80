#include "rom/tables/pokemon_names.h"

#include <algorithm>

#include "text/code_table.h"

namespace gsedit {

long long PokemonNameOffset(const RomLayout& layout, int n) {
  return layout.Offset(Table::kPokemonNames) + 1LL * kPokemonNameLength * (n - 1);
}

RomBytes ReadPokemonName(const RomFile& rom, const RomLayout& layout, int n) {
  return rom.ReadAt(PokemonNameOffset(layout, n), kPokemonNameLength);
}

std::vector<RomBytes> ReadPokemonNames(const RomFile& rom, const RomLayout& layout) {
  std::vector<RomBytes> names(kPokemonCount + 1);
  for (int n = 1; n <= kPokemonCount; ++n) {
    const long long offset = PokemonNameOffset(layout, n);
    // Bytes past the end of a short file are not part of any name.
    const long long present = std::clamp(rom.size() - offset, 0LL, 1LL * kPokemonNameLength);
    names[static_cast<std::size_t>(n)] = rom.ReadAt(offset, static_cast<int>(present));
  }
  return names;
}

void WritePokemonName(RomFile& rom, const RomLayout& layout, int n, RomBytes codes) {
  codes.resize(kPokemonNameLength, kCodeEnd);
  rom.WriteAt(PokemonNameOffset(layout, n), codes);
}

OwnedBytes PokemonNameBytes(const RomLayout& layout) {
  return {{PokemonNameOffset(layout, 1), 1LL * kPokemonNameLength * kPokemonCount}};
}

void DiffPokemonNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  report.Claim(PokemonNameBytes(old_side.layout()));
  report.Claim(PokemonNameBytes(new_side.layout()));
  const std::vector<RomBytes> old_names = ReadPokemonNames(old_side.rom(), old_side.layout());
  const std::vector<RomBytes> new_names = ReadPokemonNames(new_side.rom(), new_side.layout());
  for (int n = 1; n <= kPokemonCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (old_names[i] == new_names[i]) continue;
    report.Line("Pok\u00E9mon " + std::to_string(n) + " name: " + old_side.PokemonName(n) + " -> " +
                new_side.PokemonName(n));
  }
}

}  // namespace gsedit
