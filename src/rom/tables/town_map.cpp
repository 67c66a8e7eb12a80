/*
 * Reads, writes and compares the two town maps and the tile pictures they are drawn with, and
 * gives them their text form. Maps are plain bytes, one tile number a cell, while the pictures sit
 * in a compressed block whose literal bytes are edited in place. TownMapTiles finds those bytes,
 * and reading, writing, claiming and comparing the pictures go through it. The text form keeps a
 * loaded and an edited copy, and its Write stores what differs between them.
 */
#include "rom/tables/town_map.h"

#include <algorithm>
#include <string>

#include "rom/tables/diff.h"

namespace gsedit {

std::string_view TownMapName(int map) { return map == 0 ? "Johto" : "Kanto"; }

// Map 0 is Johto and any other number Kanto. Callers that may meet an image without the map test
// the result for being negative before using it.
long long TownMapOffset(const RomLayout& layout, int map) {
  return layout.Offset(map == 0 ? Table::kJohtoMap : Table::kKantoMap);
}

int ReadTownMapCell(const RomFile& rom, const RomLayout& layout, int map, int cell) {
  return rom.ByteAt(TownMapOffset(layout, map) + cell);
}

void WriteTownMapCell(RomFile& rom, const RomLayout& layout, int map, int cell, std::uint8_t tile) {
  // A cell outside the map is dropped silently; the byte right after the last cell is the map's
  // end byte, which must stay.
  if (cell < 0 || cell >= kTownMapCells) return;
  rom.WriteByteAt(TownMapOffset(layout, map) + cell, tile);
}

// Finds where the uncompressed tile bytes start and how many whole tiles they make. The table must
// be in the layout, since its offset is used unchecked.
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
  // For a long command, 0xE2 0xFF gives command 0 and length (2 << 8 | 0xFF) + 1 = 768, with the
  // literals starting two bytes in. A short 0x1F gives command 0 and length 32, starting one byte
  // in.
  const int length = long_command ? ((head[0] & 3) << 8 | head[1]) + 1 : (head[0] & 0x1F) + 1;
  const long long first = block + (long_command ? 2 : 1);
  // The block counts as one literal run only if its end byte follows directly; the size test keeps
  // that lookup inside the image.
  if (head[0] != kTownMapBlockEnd && command == kLiteral && first + length < rom.size() &&
      rom.ByteAt(first + length) == kTownMapBlockEnd) {
    return {first, length / kTownMapTileBytes};
  }
  // Any other shape falls back to the fixed header length and tile count.
  return {block + static_cast<long long>(kTownMapBlockHeader.size()), kTownMapTileCount};
}

// Turns each tile into one value of 0 to 3 per pixel, row by row. A row takes two bytes, the low
// bits of its pixels and then the high bits.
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
        // The leftmost pixel is in the highest bit. A pixel with low bit 0 and high bit 1 becomes
        // 2.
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
    // Runs from the block's first byte through its end byte: the header's length, the tile bytes,
    // and one more.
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
    // A map that either image lacks is neither claimed nor compared.
    if (old_at < 0 || new_at < 0) continue;
    report.Claim({{old_at, kTownMapCells}, {new_at, kTownMapCells}});
    for (int cell = 0; cell < kTownMapCells; ++cell) {
      const int old_tile = old_side.Byte(old_at + cell);
      const int new_tile = new_side.Byte(new_at + cell);
      if (old_tile == new_tile) continue;
      // Column and row are told from 1, so cell 0 is (1, 1) and the first cell of the next row is
      // (1, 2). The text form's row keys count from 0 instead.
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
  // Where one image has more tiles, the extra ones are left unclaimed and get no line here.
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

namespace gsedit {

// The reverse of ReadTownMapTiles. The pixels go back into the literal run at its present length,
// so the block's header and end byte need no change.
void WriteTownMapTiles(RomFile& rom, const RomLayout& layout,
                       const std::vector<TilePixels>& tiles) {
  constexpr int kSide = kTownMapTileSide;
  const auto [first, count] = TownMapTiles(rom, layout);
  // Starts from the bytes in the image, so tiles past the end of a shorter list keep their pixels.
  // Tiles beyond the run's count are ignored.
  std::vector<std::uint8_t> bytes = rom.ReadAt(first, count * kTownMapTileBytes);
  for (std::size_t t = 0; t < tiles.size() && t < static_cast<std::size_t>(count); ++t) {
    for (int y = 0; y < kSide; ++y) {
      std::uint8_t low = 0, high = 0;
      for (int x = 0; x < kSide; ++x) {
        const int pixel = tiles[t][static_cast<std::size_t>(y * kSide + x)];
        // Each shift moves earlier pixels up, which leaves the leftmost in the highest bit. Pixel
        // 2 adds 0 to low and 1 to high.
        low = static_cast<std::uint8_t>(low << 1 | (pixel & 1));
        high = static_cast<std::uint8_t>(high << 1 | (pixel >> 1 & 1));
      }
      bytes[t * kTownMapTileBytes + 2 * y] = low;
      bytes[t * kTownMapTileBytes + 2 * y + 1] = high;
    }
  }
  rom.WriteAt(first, bytes);
}

namespace {

// Indexed by map number like kMapTables below, in the order TownMapOffset uses: 0 for Johto, 1 for
// Kanto.
constexpr std::string_view kMapKeys[kTownMapCount] = {"johto", "kanto"};
constexpr Table kMapTables[kTownMapCount] = {Table::kJohtoMap, Table::kKantoMap};
// A cell given back as the image holds it may hold any byte.
constexpr Field kCellByte{.name = "tile", .min = 0, .max = kTownMapTileCount - 1};

// Take changes just the edited copies, cells_ and tiles_; the image is touched in Write alone. The
// loaded copies stay as read, to tell what changed and which odd cell values may be given back.
class TownMapTable final : public TableText {
 public:
  explicit TownMapTable(const TextSource& source) : layout_(source.layout) {
    for (int map = 0; map < kTownMapCount; ++map) {
      // A map that is not there keeps zeros in both copies, so Write finds no difference and never
      // uses its missing offset.
      if (!layout_[kMapTables[map]].available()) continue;
      for (int cell = 0; cell < kTownMapCells; ++cell)
        loaded_cells_[map][cell] = ReadTownMapCell(source.rom, layout_, map, cell);
    }
    cells_ = loaded_cells_;
    if (layout_[Table::kTownMapGFX].available())
      loaded_tiles_ = ReadTownMapTiles(source.rom, layout_);
    tiles_ = loaded_tiles_;
  }

  void Dump(const TextNames&, TextDump& out) const override {
    for (int map = 0; map < kTownMapCount; ++map) {
      if (!layout_[kMapTables[map]].available()) continue;
      for (int row = 0; row < kTownMapRows; ++row) {
        std::string value;
        for (int column = 0; column < kTownMapColumns; ++column) {
          const std::string number = std::to_string(cells_[map][TownMapCell(column, row)]);
          // Pads a one-digit number with a blank so that columns line up: 7 is written as " 7".
          value += (column == 0 ? "" : " ") + std::string(number.size() < 2 ? 1 : 0, ' ') + number;
        }
        out.Line("townmap " + std::string(kMapKeys[map]) + " row " + std::to_string(row), value);
      }
    }
    for (std::size_t t = 0; t < tiles_.size(); ++t) {
      for (int row = 0; row < kTownMapTileSide; ++row) {
        std::string digits;
        for (int x = 0; x < kTownMapTileSide; ++x)
          digits += static_cast<char>(
              '0' + tiles_[t][static_cast<std::size_t>(row * kTownMapTileSide + x)]);
        out.Line("townmap tile " + std::to_string(t) + " row " + std::to_string(row), digits);
      }
    }
  }

  bool Take(const TextLine& line, const TextNames&) override {
    // In a tile key the numbers are words 2 and 4 ("townmap tile 3 row 5"); in a map key the row
    // is word 3.
    if (line.Match("townmap tile # row #")) return TakeTileRow(line);
    for (int map = 0; map < kTownMapCount; ++map) {
      if (!line.Match("townmap " + std::string(kMapKeys[map]) + " row #")) continue;
      RequireTable(layout_, kMapTables[map], line);
      // Must come before the row is used, as it indexes cells_ without another check.
      line.CheckKeyNumber(3, 0, kTownMapRows - 1);
      const int row = std::stoi(line.key()[3]);
      ValueReader value(line);
      for (int column = 0; column < kTownMapColumns; ++column) {
        const int cell = TownMapCell(column, row);
        if (value.AtEnd())
          value.Fail("expected " + std::to_string(kTownMapColumns) + " tile numbers");
        // Compares with the loaded byte, not with one an earlier line has put in cells_.
        cells_[map][cell] = value.Number(kCellByte, loaded_cells_[map][cell]);
      }
      value.End();
      return true;
    }
    return false;
  }

  void Write(RomFile& rom) const override {
    for (int map = 0; map < kTownMapCount; ++map) {
      for (int cell = 0; cell < kTownMapCells; ++cell) {
        if (cells_[map][cell] != loaded_cells_[map][cell])
          WriteTownMapCell(rom, layout_, map, cell, static_cast<std::uint8_t>(cells_[map][cell]));
      }
    }
    // One changed pixel rewrites the whole run of tiles, the unchanged ones with the values they
    // were loaded with.
    if (tiles_ != loaded_tiles_) WriteTownMapTiles(rom, layout_, tiles_);
  }

 private:
  bool TakeTileRow(const TextLine& line) {
    RequireTable(layout_, Table::kTownMapGFX, line);
    line.CheckKeyNumber(2, 0, static_cast<int>(tiles_.size()) - 1);
    line.CheckKeyNumber(4, 0, kTownMapTileSide - 1);
    const auto tile = static_cast<std::size_t>(std::stoi(line.key()[2]));
    const int row = std::stoi(line.key()[4]);
    ValueReader value(line);
    // Called to step over leading blanks, its result unused, so that the column kept below is that
    // of the first digit. A wrong count is then reported there and not at the end of the row.
    value.AtEnd();
    const int column = value.column();
    const std::vector<int> digits = value.Digits(3);
    value.End();
    if (digits.size() != static_cast<std::size_t>(kTownMapTileSide))
      line.Fail(column, "expected " + std::to_string(kTownMapTileSide) + " pixels of 0 to 3");
    // Reached after every check has passed, so a refused row leaves the tile as it was.
    for (int x = 0; x < kTownMapTileSide; ++x)
      tiles_[tile][static_cast<std::size_t>(row * kTownMapTileSide + x)] =
          static_cast<std::uint8_t>(digits[static_cast<std::size_t>(x)]);
    return true;
  }

  // A reference, so the layout must outlive this object.
  const RomLayout& layout_;
  std::array<std::array<int, kTownMapCells>, kTownMapCount> loaded_cells_{}, cells_{};
  std::vector<TilePixels> loaded_tiles_, tiles_;
};

}  // namespace

// The image is read in full by the constructor and not kept; the source's layout must live as long
// as the returned table.
std::unique_ptr<TableText> TownMapText(const TextSource& source) {
  return std::make_unique<TownMapTable>(source);
}

}  // namespace gsedit
