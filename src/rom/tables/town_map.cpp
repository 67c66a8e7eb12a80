#include "rom/tables/town_map.h"

#include <algorithm>
#include <string>

#include "rom/tables/diff.h"

namespace gsedit {

std::string_view TownMapName(int map) { return map == 0 ? "Johto" : "Kanto"; }

long long TownMapOffset(const RomLayout& layout, int map) {
  return layout.Offset(map == 0 ? Table::kJohtoMap : Table::kKantoMap);
}

int ReadTownMapCell(const RomFile& rom, const RomLayout& layout, int map, int cell) {
  return rom.ByteAt(TownMapOffset(layout, map) + cell);
}

void WriteTownMapCell(RomFile& rom, const RomLayout& layout, int map, int cell, std::uint8_t tile) {
  if (cell < 0 || cell >= kTownMapCells) return;
  rom.WriteByteAt(TownMapOffset(layout, map) + cell, tile);
}

TownMapTileRun TownMapTiles(const RomFile& rom, const RomLayout& layout) {
  // The games' compressed blocks: a command byte whose top three bits give
  // the command and the low five the length - 1; top bits 111 make a long
  // command, the next three bits the command and ten bits the length - 1.
  // Command 0 copies that many literal bytes; 0xFF ends the block.
  constexpr int kLiteral = 0;
  const long long block = layout.Offset(Table::kTownMapGFX);
  const std::vector<std::uint8_t> head = rom.ReadAt(block, 2);
  const bool long_command = (head[0] & 0xE0) == 0xE0;
  const int command = long_command ? (head[0] >> 2) & 7 : head[0] >> 5;
  const int length = long_command ? ((head[0] & 3) << 8 | head[1]) + 1 : (head[0] & 0x1F) + 1;
  const long long first = block + (long_command ? 2 : 1);
  if (head[0] != kTownMapBlockEnd && command == kLiteral && first + length < rom.size() &&
      rom.ByteAt(first + length) == kTownMapBlockEnd) {
    return {first, length / kTownMapTileBytes};
  }
  return {block + static_cast<long long>(kTownMapBlockHeader.size()), kTownMapTileCount};
}

std::vector<TilePixels> ReadTownMapTiles(const RomFile& rom, const RomLayout& layout) {
  constexpr int kSide = kTownMapTileSide;
  const auto [first, count] = TownMapTiles(rom, layout);
  const std::vector<std::uint8_t> bytes = rom.ReadAt(first, count * kTownMapTileBytes);
  std::vector<TilePixels> tiles(static_cast<std::size_t>(count));
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    for (int y = 0; y < kSide; ++y) {
      const std::uint8_t low = bytes[t * kTownMapTileBytes + 2 * y];
      const std::uint8_t high = bytes[t * kTownMapTileBytes + 2 * y + 1];
      for (int x = 0; x < kSide; ++x) {
        const int bit = kSide - 1 - x;
        tiles[t][static_cast<std::size_t>(y * kSide + x)] =
            static_cast<std::uint8_t>(((high >> bit) & 1) << 1 | ((low >> bit) & 1));
      }
    }
  }
  return tiles;
}

OwnedBytes TownMapBytes(const RomFile& rom, const RomLayout& layout) {
  OwnedBytes owned;
  for (int map = 0; map < kTownMapCount; ++map) {
    const long long at = TownMapOffset(layout, map);
    if (at >= 0) owned.push_back({at, kTownMapCells + 1});
  }
  const long long block = layout.Offset(Table::kTownMapGFX);
  if (block >= 0) {
    const TownMapTileRun tiles = TownMapTiles(rom, layout);
    owned.push_back({block, tiles.offset - block + tiles.count * kTownMapTileBytes + 1});
  }
  return owned;
}

// Only the bytes the lines tell are claimed: a changed end byte or block
// header is told as other bytes.
void DiffTownMaps(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  for (int map = 0; map < kTownMapCount; ++map) {
    const long long old_at = TownMapOffset(old_side.layout(), map);
    const long long new_at = TownMapOffset(new_side.layout(), map);
    if (old_at < 0 || new_at < 0) continue;
    report.Claim({{old_at, kTownMapCells}, {new_at, kTownMapCells}});
    for (int cell = 0; cell < kTownMapCells; ++cell) {
      const int old_tile = old_side.Byte(old_at + cell);
      const int new_tile = new_side.Byte(new_at + cell);
      if (old_tile == new_tile) continue;
      report.Line(std::string(TownMapName(map)) + " map (" +
                  std::to_string(cell % kTownMapColumns + 1) + ", " +
                  std::to_string(cell / kTownMapColumns + 1) + "): tile " +
                  std::to_string(old_tile) + " -> " + std::to_string(new_tile));
    }
  }
  if (old_side.layout().Offset(Table::kTownMapGFX) < 0 ||
      new_side.layout().Offset(Table::kTownMapGFX) < 0) {
    return;
  }
  const TownMapTileRun old_tiles = TownMapTiles(old_side.rom(), old_side.layout());
  const TownMapTileRun new_tiles = TownMapTiles(new_side.rom(), new_side.layout());
  const int compared = std::min(old_tiles.count, new_tiles.count);
  report.Claim({{old_tiles.offset, 1LL * compared * kTownMapTileBytes},
                {new_tiles.offset, 1LL * compared * kTownMapTileBytes}});
  for (int t = 0; t < compared; ++t) {
    int changed = 0;
    for (int k = 0; k < kTownMapTileBytes; ++k) {
      const long long at = t * kTownMapTileBytes + k;
      changed += old_side.Byte(old_tiles.offset + at) != new_side.Byte(new_tiles.offset + at);
    }
    if (changed > 0) {
      report.Line("town map tile " + std::to_string(t) + ": " + std::to_string(changed) +
                  (changed == 1 ? " byte" : " bytes"));
    }
  }
}

}  // namespace gsedit
