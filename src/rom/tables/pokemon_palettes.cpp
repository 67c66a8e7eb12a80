/*
 * Turns a species' two stored colour words into a four-shade palette and reports the colours that
 * differ between two images. ReadPokemonPalette finds the record by species, picks its normal or
 * shiny half and widens each word with FromRgb555. DiffPalettes walks the same records on both
 * sides but compares their formatted text, so a difference is exactly what the report would print.
 */
#include "rom/tables/pokemon_palettes.h"

#include <string>

#include "core/hex.h"
#include "rom/tables/diff.h"

namespace gsedit {

Rgb8 FromRgb555(int word) {
  // The top three bits are repeated below, so 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 =
  // 132.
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
  // The shiny pair of species 1 starts at 8 + 4 = 12 bytes into the table.
  const long long at = place.offset + 1LL * kPaletteRecordBytes * species + (shiny ? 4 : 0);
  return {kWhite, FromRgb555(rom.WordAt(at)), FromRgb555(rom.WordAt(at + 2)), kBlack};
}

namespace {

std::string Colours(const DiffSide& side, long long at) {
  const auto word = [&](long long k) {
    return Hex(side.Byte(at + 2 * k) | side.Byte(at + 2 * k + 1) << 8, 4);
  };
  return "normal " + word(0) + " " + word(1) + ", shiny " + word(2) + " " + word(3);
}

}  // namespace

void DiffPalettes(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  const TablePlace& a = old_side.layout()[Table::kPokemonPalettes];
  const TablePlace& b = new_side.layout()[Table::kPokemonPalettes];
  if (!a.available() || !b.available() || a.offset < 0 || b.offset < 0) return;
  constexpr long long kBytes = 1LL * kPaletteRecords * kPaletteRecordBytes;
  report.Claim(a.offset, kBytes);
  report.Claim(b.offset, kBytes);
  for (int species = 0; species < kPaletteRecords; ++species) {
    const long long at = a.offset + 1LL * kPaletteRecordBytes * species;
    const long long bt = b.offset + 1LL * kPaletteRecordBytes * species;
    const std::string before = Colours(old_side, at), after = Colours(new_side, bt);
    if (before == after) continue;
    // 253 has no record among the 251 names.
    const std::string name = species == 253 ? std::string("egg") : new_side.PokemonName(species);
    report.Line(name + " colours: " + before + " -> " + after);
  }
}

}  // namespace gsedit
