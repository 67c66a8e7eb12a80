#include "rom/tables/pokemon_palettes.h"

namespace gsedit {

Rgb8 FromRgb555(int word) {
  const auto channel = [](int v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); };
  return {channel(word & 0x1F), channel(word >> 5 & 0x1F), channel(word >> 10 & 0x1F)};
}

PicturePalette ReadPokemonPalette(const RomFile& rom, const RomLayout& layout, int species,
                                  bool shiny) {
  constexpr Rgb8 kWhite{0xFF, 0xFF, 0xFF};
  constexpr Rgb8 kBlack{0, 0, 0};
  const TablePlace& place = layout[Table::kPokemonPalettes];
  if (!place.available() || place.offset < 0 || species < 0 || species >= kPaletteRecords)
    return {kWhite, Rgb8{0xAA, 0xAA, 0xAA}, Rgb8{0x55, 0x55, 0x55}, kBlack};
  const long long at = place.offset + 1LL * kPaletteRecordBytes * species + (shiny ? 4 : 0);
  return {kWhite, FromRgb555(rom.WordAt(at)), FromRgb555(rom.WordAt(at + 2)), kBlack};
}

}  // namespace gsedit
