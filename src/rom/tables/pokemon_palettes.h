#pragma once
// PokemonPalettes: 8 bytes per species from species 0: the normal colours 1
// and 2, then the shiny ones, each RGB555 (red in the low 5 bits, blue in the
// high), little-endian. A picture's whole palette is white, colour 1,
// colour 2, black.

#include <array>
#include <cstdint>

#include "rom/layout.h"
#include "rom/rom_file.h"

namespace gsedit {

inline constexpr int kPaletteRecordBytes = 8;
inline constexpr int kPaletteRecords = 254;  // species 0 to 253 (the egg)

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// The four shades of a picture, from pixel value 0 (white) to 3 (black).
using PicturePalette = std::array<Rgb8, 4>;

// An RGB555 colour as 8 bits a channel (v << 3 | v >> 2).
Rgb8 FromRgb555(int word);

// The species' (0 to 253) normal or shiny palette; white to black where the
// table is not there.
PicturePalette ReadPokemonPalette(const RomFile& rom, const RomLayout& layout, int species,
                                  bool shiny);

class DiffSide;
class DiffReport;
// --diff: each species whose colours differ ("BULBASAUR colours: normal 0x1461
// 0x49C8, shiny 0x7F2F 0x3096 -> ..."); claims the table in both images.
void DiffPalettes(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
