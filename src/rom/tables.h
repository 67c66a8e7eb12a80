#pragma once
// Typed readers and writers of the games' tables, over the open image and its
// layout. Every walk stops at the end of the file; every write is one
// RomFile::WriteAt call.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "rom/changed_bytes.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/rom_reader.h"
#include "rom/tables/copyright_gfx.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/evos_attacks.h"
#include "rom/tables/item_names.h"
#include "rom/tables/move_names.h"
#include "rom/tables/pokedex_entries.h"
#include "rom/tables/pokemon_names.h"
#include "rom/tables/starters.h"

namespace gsedit {

// ---- Town map.

// A tile's 64 pixels, row by row: 2 x (first byte's bit) + second byte's bit.
using TilePixels = std::array<std::uint8_t, 64>;
// Where the tiles lie in their compressed block and how many there are.
struct TownMapTileRun {
  long long offset = 0;  // 0-based offset of the first tile
  int count = 0;
};
// A block that is one literal run, then its end byte, holds its run's length
// / 16 tiles, right after the header; any other block is taken as the games'
// 48 tiles after a two-byte header.
TownMapTileRun TownMapTiles(const RomFile& rom, const RomLayout& layout);
// The tiles of the block (zeros past the file's end).
std::vector<TilePixels> ReadTownMapTiles(const RomFile& rom, const RomLayout& layout);
// The 0-based offset of map 0 (Johto) or 1 (Kanto).
long long TownMapOffset(const RomLayout& layout, int map);

}  // namespace gsedit
