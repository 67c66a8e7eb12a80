#include "rom/tables.h"

#include <algorithm>

namespace gsedit {

TownMapTileRun TownMapTiles(const RomFile& rom, const RomLayout& layout) {
  // The games' compressed blocks: a command byte whose top three bits give
  // the command and the low five the length - 1; top bits 111 make a long
  // command, the next three bits the command and ten bits the length - 1.
  // Command 0 copies that many literal bytes; 0xFF ends the block.
  constexpr int kLiteral = 0;
  constexpr std::uint8_t kBlockEnd = 0xFF;
  constexpr long long kKnownHeader = 2;  // 0xE2 0xFF: one run of 768 literal bytes
  const long long block = layout.Offset(Table::kTownMapGFX);
  const RomBytes head = rom.ReadAt(block, 2);
  const bool long_command = (head[0] & 0xE0) == 0xE0;
  const int command = long_command ? (head[0] >> 2) & 7 : head[0] >> 5;
  const int length = long_command ? ((head[0] & 3) << 8 | head[1]) + 1 : (head[0] & 0x1F) + 1;
  const long long first = block + (long_command ? 2 : 1);
  if (head[0] != kBlockEnd && command == kLiteral && first + length < rom.size() &&
      rom.ByteAt(first + length) == kBlockEnd) {
    return {first, length / kTownMapTileBytes};
  }
  return {block + kKnownHeader, kTownMapTileCount};
}

std::vector<TilePixels> ReadTownMapTiles(const RomFile& rom, const RomLayout& layout) {
  constexpr int kSide = 8;
  const auto [first, count] = TownMapTiles(rom, layout);
  const RomBytes bytes = rom.ReadAt(first, count * kTownMapTileBytes);
  std::vector<TilePixels> tiles(static_cast<std::size_t>(count));
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    for (int y = 0; y < kSide; ++y) {
      const std::uint8_t high = bytes[t * kTownMapTileBytes + 2 * y];
      const std::uint8_t low = bytes[t * kTownMapTileBytes + 2 * y + 1];
      for (int x = 0; x < kSide; ++x) {
        const int mask = 0x80 >> x;
        tiles[t][static_cast<std::size_t>(y * kSide + x)] =
            static_cast<std::uint8_t>(((high & mask) ? 2 : 0) + ((low & mask) ? 1 : 0));
      }
    }
  }
  return tiles;
}

long long TownMapOffset(const RomLayout& layout, int map) {
  return layout.Offset(map == 0 ? Table::kJohtoMap : Table::kKantoMap);
}

}  // namespace gsedit
