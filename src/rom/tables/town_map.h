#pragma once
// The town maps: the disassembly's TownMapGFX (the tiles, one compressed
// block) and JohtoMap, KantoMap (a tile number per cell, row by row, then
// 0xFF).
//
// A tile is 8 x 8 pixels of 2 bits, 16 bytes: a row is two bytes, the first
// holding the low bit of each pixel and the second the high bit, the leftmost
// pixel in bit 7. Value 0 is the lightest shade in the game (roads, the
// land's light parts), 3 the darkest (outlines).

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/fields.h"
#include "rom/tables/owned_bytes.h"
#include "rom/tables/text_form.h"

namespace gsedit {

class DiffSide;
class DiffReport;

inline constexpr int kTownMapColumns = 20;
inline constexpr int kTownMapRows = 18;
inline constexpr int kTownMapCells = kTownMapColumns * kTownMapRows;  // 360
inline constexpr std::uint8_t kTownMapEnd = 0xFF;                     // after a map's last cell
inline constexpr int kTownMapCount = 2;                               // 0 Johto, 1 Kanto

inline constexpr int kTownMapTileSide = 8;  // pixels
inline constexpr int kTownMapTileBytes = 2 * kTownMapTileSide;
inline constexpr int kTownMapTileCount = 48;  // the games' block
// The games' block: the header 0xE2 0xFF (one run of 768 literal bytes), the
// tiles, then the block's end byte.
inline constexpr std::array<std::uint8_t, 2> kTownMapBlockHeader = {0xE2, 0xFF};
inline constexpr std::uint8_t kTownMapBlockEnd = 0xFF;

// A map cell names the tile drawn there.
inline constexpr Field kTownMapCellField{
    .name = "tile", .width = 1, .min = 0, .max = kTownMapTileCount - 1};

// "Johto" or "Kanto".
std::string_view TownMapName(int map);
// The 0-based offset of map 0 (Johto) or 1 (Kanto).
long long TownMapOffset(const RomLayout& layout, int map);
// Cell (column, row), both from 0, as an index into the map.
constexpr int TownMapCell(int column, int row) { return kTownMapColumns * row + column; }

// The byte of a map's cell (cells past 359 read what follows the map; 0 past
// the file's end).
int ReadTownMapCell(const RomFile& rom, const RomLayout& layout, int map, int cell);
// Places a tile: one write of the cell's byte. Cells 0 to 359 only; others
// are not written.
void WriteTownMapCell(RomFile& rom, const RomLayout& layout, int map, int cell, std::uint8_t tile);

// A tile's 64 pixel values (0 to 3), row by row, left to right.
using TilePixels = std::array<std::uint8_t, kTownMapTileSide * kTownMapTileSide>;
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

// Writes the tiles over the block's tiles, in one write (as many as the block
// holds).
void WriteTownMapTiles(RomFile& rom, const RomLayout& layout, const std::vector<TilePixels>& tiles);

// The text form: townmap johto row R: 20 tile numbers (cells of row R, 0 to
// 17), the same for kanto, and townmap tile T row R: 8 pixel values 0 to 3.
std::unique_ptr<TableText> TownMapText(const TextSource& source);

// Both maps' cells and end bytes; the tile block from its header to its end
// byte.
OwnedBytes TownMapBytes(const RomFile& rom, const RomLayout& layout);

// --diff: each changed cell, then how many bytes of each tile changed.
void DiffTownMaps(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
