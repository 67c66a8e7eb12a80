#include "rom/tables/copyright_gfx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit {
namespace {

// Write offsets are positions in the whole image; subtracting kFirst gives the position within the
// tile data.
constexpr long long kFirst = fixture::kCopyrightTilesOffset;
constexpr long long kLast = fixture::kCopyrightLastByte;

// The 30 lettering tiles as the patch leaves them when every byte it does
// not write is 0.
std::vector<std::uint8_t> PatchedTiles(const std::vector<PatchByte>& patch) {
  // Holds 30 tiles although the patch stops at tile 28, so that tile 29 can be rendered as blank.
  std::vector<std::uint8_t> tiles(30 * kTileBytes, 0);
  for (const PatchByte& write : patch)
    tiles[static_cast<std::size_t>(write.offset - kFirst)] = write.value;
  return tiles;
}

// A screen line drawn from the tile bytes: '#' shade 3, '.' shade 0, and the
// digit of any other shade.
std::vector<std::string> Render(const std::vector<std::uint8_t>& tiles, std::span<const int> line) {
  // Joins tiles from left to right. The line lists tile numbers in screen order, and each number
  // must lie inside the tiles given, since nothing here checks the range.
  std::vector<std::string> rows(8);
  for (int row = 0; row < 8; ++row) {
    for (int tile : line) {
      // A tile has two bytes for each of its eight rows, so row 3 lies at bytes 6 and 7.
      const std::uint8_t low = tiles[static_cast<std::size_t>(tile * kTileBytes + 2 * row)];
      const std::uint8_t high = tiles[static_cast<std::size_t>(tile * kTileBytes + 2 * row + 1)];
      // Bit 7 is the leftmost pixel.
      for (int bit = 7; bit >= 0; --bit) {
        // The first byte gives the low bit of the shade and the second the high bit: 1 and 0 make
        // shade 1, 0 and 1 make shade 2. The shift binds tighter than the |. With both bytes 0xEC
        // the row reads "###.##..".
        const int shade = ((low >> bit) & 1) | ((high >> bit) & 1) << 1;
        rows[static_cast<std::size_t>(row)] += shade == 0   ? '.'
                                               : shade == 3 ? '#'
                                                            : static_cast<char>('0' + shade);
      }
    }
    // Trailing blank pixels are cut, so expected rows end at their last lit pixel. A blank row
    // becomes "", since npos + 1 wraps to 0.
    rows[static_cast<std::size_t>(row)].erase(
        rows[static_cast<std::size_t>(row)].find_last_not_of('.') + 1);
  }
  return rows;
}

TEST(CreditPatch, HasTheFixedShape) {
  const std::vector<PatchByte>& patch = CreditPatch();
  // 170 rows of two bytes make 340, less the two rows in which only the first byte is written.
  ASSERT_EQ(patch.size(), 338u);
  EXPECT_EQ(patch.front().offset, kFirst);
  EXPECT_EQ(patch.back().offset, kLast);
  for (std::size_t i = 1; i < patch.size(); ++i) {
    // Strictly rising offsets also rule out writing a byte twice.
    ASSERT_LT(patch[i - 1].offset, patch[i].offset) << "write " << i;
  }

  // Decode which bytes of which rows of which tiles are written.
  std::map<int, std::map<int, std::set<int>>> written;  // tile -> row -> byte (0 or 1)
  for (const PatchByte& write : patch) {
    const long long offset = write.offset - kFirst;
    // For example, offset 0x104 past the start is tile 16 with remainder 4, so row 2, byte 0. The
    // % and / have equal rank and run from left to right.
    written[static_cast<int>(offset / kTileBytes)][static_cast<int>(offset % kTileBytes / 2)]
        .insert(static_cast<int>(offset % 2));
  }
  // Together with the first and last key below, this proves that tiles 0 to 28 are all written and
  // tile 29 is not.
  ASSERT_EQ(written.size(), 29u);
  EXPECT_EQ(written.begin()->first, 0);
  EXPECT_EQ(written.rbegin()->first, 28);

  std::map<std::pair<int, int>, int> groups;  // (first row, last row) -> tiles
  int single_byte_tiles = 0;
  int rows_total = 0;
  int equal_rows = 0;
  const std::vector<std::uint8_t> tiles = PatchedTiles(patch);
  for (const auto& [tile, rows] : written) {
    // std::map keeps its keys sorted, so the first and last entries are the lowest and highest
    // rows written.
    const int first = rows.begin()->first;
    const int last = rows.rbegin()->first;
    // The row count matches the span only when no row between the first and the last is left out.
    EXPECT_EQ(static_cast<int>(rows.size()), last - first + 1)
        << "tile " << tile << " rows not contiguous";
    // The bottom row of a tile keeps whatever the game has there.
    EXPECT_NE(last, 7) << "tile " << tile;
    ++groups[{first, last}];
    std::set<int> halves;
    for (const auto& [row, bytes] : rows) {
      ++rows_total;
      if (bytes.size() == 1) {
        EXPECT_EQ(*bytes.begin(), 0) << "only the first byte of a row may stand alone";
        halves.insert(row);
      } else if (tiles[tile * kTileBytes + 2 * row] == tiles[tile * kTileBytes + 2 * row + 1]) {
        // Equal bytes mean that the row has only shades 0 and 3. A row with a single byte written
        // is counted in the other branch.
        ++equal_rows;
      }
    }
    if (!halves.empty()) {
      ++single_byte_tiles;
      // The rows with a lone first byte have to be 2 and 5 of the same tile, shown as tile 16 in
      // the byte listing below.
      EXPECT_EQ(halves, (std::set<int>{2, 5})) << "tile " << tile;
    }
  }
  // The groups add up to the totals: 15 + 9 + 5 = 29 tiles, and 15 * 7 + 9 * 5 + 5 * 4 = 170 rows.
  EXPECT_EQ(groups, (std::map<std::pair<int, int>, int>{{{0, 6}, 15}, {{1, 5}, 9}, {{2, 5}, 5}}));
  EXPECT_EQ(single_byte_tiles, 1);
  EXPECT_EQ(rows_total, 170);
  // Every row written in full has two equal bytes: 170 less the two with a single byte.
  EXPECT_EQ(equal_rows, 168);

  int zeros = 0;
  for (const PatchByte& write : patch) zeros += write.value == 0;
  EXPECT_EQ(zeros, 142);
}

TEST(CreditPatch, CopyrightScreenReadsAsOurCredit) {
  // Tile 29 is not written and is drawn blank here; the game keeps its own.
  const std::vector<std::uint8_t> tiles = PatchedTiles(CreditPatch());
  // EDITED WITH   GSEDIT
  EXPECT_EQ(
      Render(tiles, kCopyrightLine1),
      (std::vector<std::string>{
          "",
          "###.##..###.###.###.##......#.#.###.###.#.#......................##..##.###.##..###.###",
          "#...#.#..#...#..#...#.#.....#.#..#...#..#.#.....................#...#...#...#.#..#...#",
          "##..#.#..#...#..##..#.#.....#.#..#...#..###.....................#.#..#..##..#.#..#...#",
          "#...#.#..#...#..#...#.#.....###..#...#..#.#.....................#.#...#.#...#.#..#...#",
          "###.##..###..#..###.##......#.#.###..#..#.#......................##.##..###.##..###..#",
          "",
          "",
      }));
  // EDITED WITH   PATIENCE
  EXPECT_EQ(Render(tiles, kCopyrightLine2), (std::vector<std::string>{
                                                "",
                                                "###.##..###.###.###.##......#.#.###.###.#.#......."
                                                "..............##...#..###.###.###.##...##.###",
                                                "#...#.#..#...#..#...#.#.....#.#..#...#..#.#......."
                                                "..............#.#.#.#..#...#..#...#.#.#...#",
                                                "##..#.#..#...#..##..#.#.....#.#..#...#..###......."
                                                "..............##..###..#...#..##..#.#.#...##",
                                                "#...#.#..#...#..#...#.#.....###..#...#..#.#......."
                                                "..............#...#.#..#...#..#...#.#.#...#",
                                                "###.##..###..#..###.##......#.#.###..#..#.#......."
                                                "..............#...#.#..#..###.###.#.#..##.###",
                                                "",
                                                "",
                                            }));
  // EDITED WITH   NO WARRANTY
  EXPECT_EQ(Render(tiles, kCopyrightLine3),
            (std::vector<std::string>{
                "",
                "###.##..###.###.###.##......#.#.###.###.#.#.....................##..###.....#.#..#"
                "..##..##...#..##..###.#.#",
                "#...#.#..#...#..#...#.#.....#.#..#...#..#.#.....................#.#.#.#.....#.#.#."
                "#.#.#.#.#.#.#.#.#..#..#.#",
                "##..#.#..#...#..##..#.#.....#.#..#...#..###.....................#.#.#.#.....#.#.##"
                "#.##..##..###.#.#..#...#",
                "#...#.#..#...#..#...#.#.....###..#...#..#.#.....................#.#.#.#.....###.#."
                "#.#.#.#.#.#.#.#.#..#...#",
                "###.##..###..#..###.##......#.#.###..#..#.#.....................#.#.###.....#.#.#."
                "#.#.#.#.#.#.#.#.#..#...#",
                "",
                "",
            }));
}

TEST(CreditPatch, WritesExactlyTheseBytes) {
  // Tile by tile from 0xE4000, sixteen bytes each; "--" is a byte not written.
  const std::vector<std::string> expected = {
      "00 00 EC EC 8A 8A CA CA 8A 8A EC EC 00 00 -- --",  // tile 0
      "00 00 EE EE 44 44 44 44 44 44 E4 E4 00 00 -- --",  // tile 1
      "00 00 EC EC 8A 8A CA CA 8A 8A EC EC 00 00 -- --",  // tile 2
      "00 00 0A 0A 0A 0A 0A 0A 0E 0E 0A 0A 00 00 -- --",  // tile 3
      "-- -- 00 00 40 40 E0 E0 40 40 00 00 -- -- -- --",  // tile 4
      "00 00 66 66 88 88 A4 A4 A2 A2 6C 6C 00 00 -- --",  // tile 5
      "00 00 EC EC 8A 8A CA CA 8A 8A EC EC 00 00 -- --",  // tile 6
      "00 00 EE EE 44 44 44 44 44 44 E4 E4 00 00 -- --",  // tile 7
      "-- -- 00 00 00 00 00 00 00 00 00 00 -- -- -- --",  // tile 8
      "-- -- 00 00 00 00 00 00 00 00 00 00 -- -- -- --",  // tile 9
      "-- -- 00 00 00 00 00 00 00 00 00 00 -- -- -- --",  // tile 10
      "00 00 C4 C4 AA AA CE CE 8A 8A 8A 8A 00 00 -- --",  // tile 11
      "00 00 EE EE 44 44 44 44 44 44 4E 4E 00 00 -- --",  // tile 12
      "00 00 EC EC 8A 8A CA CA 8A 8A EA EA 00 00 -- --",  // tile 13
      "00 00 6E 6E 88 88 8C 8C 88 88 6E 6E 00 00 -- --",  // tile 14
      "-- -- 00 00 00 00 00 00 00 00 00 00 -- -- -- --",  // tile 15
      "-- -- -- -- 00 -- 00 00 00 00 00 -- -- -- -- --",  // tile 16
      "-- -- -- -- 00 00 00 00 00 00 00 00 -- -- -- --",  // tile 17
      "-- -- -- -- 00 00 00 00 00 00 00 00 -- -- -- --",  // tile 18
      "00 00 CE CE AA AA AA AA AA AA AE AE 00 00 -- --",  // tile 19
      "00 00 0A 0A 0A 0A 0A 0A 0E 0E 0A 0A 00 00 -- --",  // tile 20
      "00 00 4C 4C AA AA EC EC AA AA AA AA 00 00 -- --",  // tile 21
      "00 00 C4 C4 AA AA CE CE AA AA AA AA 00 00 -- --",  // tile 22
      "-- -- CE CE A4 A4 A4 A4 A4 A4 A4 A4 -- -- -- --",  // tile 23
      "-- -- A0 A0 A0 A0 40 40 40 40 40 40 -- -- -- --",  // tile 24
      "-- -- -- -- 00 00 00 00 00 00 00 00 -- -- -- --",  // tile 25
      "-- -- EE EE 44 44 44 44 44 44 E4 E4 -- -- -- --",  // tile 26
      "-- -- A0 A0 A0 A0 E0 E0 A0 A0 A0 A0 -- -- -- --",  // tile 27
      "-- -- -- -- 00 00 00 00 00 00 00 00 -- -- -- --",  // tile 28
  };
  std::map<long long, std::uint8_t> written;
  // A second write to the same offset would replace the first here without notice; the size
  // comparison at the end reveals it.
  for (const PatchByte& write : CreditPatch()) written[write.offset] = write.value;
  std::vector<std::string> tiles;
  // kCreditTileCount must equal the number of rows expected above, or the two lists differ in
  // length.
  for (int tile = 0; tile < kCreditTileCount; ++tile) {
    std::string text;
    for (int b = 0; b < kTileBytes; ++b) {
      const auto at = written.find(kFirst + tile * kTileBytes + b);
      // Two characters and the closing zero, just enough for "%02X" of one byte. The dashes remain
      // when the offset is not in the map.
      char hex[3] = "--";
      if (at != written.end()) std::snprintf(hex, sizeof hex, "%02X", at->second);
      text += (b == 0 ? "" : " ") + std::string(hex);
    }
    tiles.push_back(text);
  }
  // Compares dashes as well as values, so an extra write fails just like a wrong or a missing one.
  EXPECT_EQ(tiles, expected);
  EXPECT_EQ(written.size(), CreditPatch().size()) << "a byte is written twice";
}

TEST(CreditPatch, CrystalsScreenReadsAsOurCreditWhateverItsTilesHeld) {
  // An image whose tiles hold a pattern of every shade: all of it must go.
  testing::TempDir dir;
  const std::string path = dir.File("crystal.gbc");
  // Reaches 0x230 bytes past the last byte that may change, so writes on both sides of the tiles
  // would be seen.
  std::vector<std::uint8_t> image(0xE4400);
  // 37 is odd, so any 256 bytes in a row hold every byte value once. An old byte left inside a
  // tile would therefore nearly always spoil the rendered letters.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 37 + 11);
  testing::WriteFileBytes(path, image);
  RomFile rom;
  rom.Open(path);
  WriteCreditPatch(rom, CrystalCredit());
  // Closed before the file is read back, so the checks below see what is on disk.
  rom.Close();
  const std::vector<std::uint8_t> now = testing::ReadFileBytes(path);
  ASSERT_EQ(now.size(), image.size());
  for (std::size_t i = 0; i < image.size(); ++i) {
    // 0xE4000 to 0xE41CF is 464 bytes, which is 29 tiles of 16. Everything outside has to be
    // unchanged.
    if (i < 0xE4000 || i > 0xE41CF) {
      ASSERT_EQ(now[i], image[i]) << "offset " << i;
    }
  }
  // Holds just those 29 tiles, so the lines rendered from it may use tile numbers 0 to 28 only.
  // Unlike PatchedTiles it starts from old data, so a byte the patch skipped would show in the
  // picture.
  const std::vector<std::uint8_t> tiles(now.begin() + kFirst, now.begin() + 0xE41D0);
  // EDITED WITH   GSEDIT
  EXPECT_EQ(Render(tiles, kCrystalCopyrightLine1),
            (std::vector<std::string>{
                "",
                "###.##..###.###.###.##......#.#.###.###.#.#..............##..##.###.##..###.###",
                "#...#.#..#...#..#...#.#.....#.#..#...#..#.#.............#...#...#...#.#..#...#",
                "##..#.#..#...#..##..#.#.....#.#..#...#..###.............#.#..#..##..#.#..#...#",
                "#...#.#..#...#..#...#.#.....###..#...#..#.#.............#.#...#.#...#.#..#...#",
                "###.##..###..#..###.##......#.#.###..#..#.#..............##.##..###.##..###..#",
                "",
                "",
            }));
  // EDITED WITH   PATIENCE
  EXPECT_EQ(
      Render(tiles, kCrystalCopyrightLine2),
      (std::vector<std::string>{
          "",
          "###.##..###.###.###.##......#.#.###.###.#.#.............##...#..###.###.###.##...##.###",
          "#...#.#..#...#..#...#.#.....#.#..#...#..#.#.............#.#.#.#..#...#..#...#.#.#...#",
          "##..#.#..#...#..##..#.#.....#.#..#...#..###.............##..###..#...#..##..#.#.#...##",
          "#...#.#..#...#..#...#.#.....###..#...#..#.#.............#...#.#..#...#..#...#.#.#...#",
          "###.##..###..#..###.##......#.#.###..#..#.#.............#...#.#..#..###.###.#.#..##.###",
          "",
          "",
      }));
  // EDITED WITH   NO WARRANTY
  EXPECT_EQ(Render(tiles, kCrystalCopyrightLine3),
            (std::vector<std::string>{
                "",
                "###.##..###.###.###.##......#.#.###.###.#.#.............##..###.....#.#..#..##..##"
                "...#..##..###.#.#",
                "#...#.#..#...#..#...#.#.....#.#..#...#..#.#.............#.#.#.#.....#.#.#.#.#.#.#."
                "#.#.#.#.#..#..#.#",
                "##..#.#..#...#..##..#.#.....#.#..#...#..###.............#.#.#.#.....#.#.###.##..##"
                "..###.#.#..#...#",
                "#...#.#..#...#..#...#.#.....###..#...#..#.#.............#.#.#.#.....###.#.#.#.#.#."
                "#.#.#.#.#..#...#",
                "###.##..###..#..###.##......#.#.###..#..#.#.............#.#.###.....#.#.#.#.#.#.#."
                "#.#.#.#.#..#...#",
                "",
                "",
            }));
}

TEST(CreditPatch, BuilderRefusesInconsistentDesigns) {
  // Each case below starts again from a valid design and changes one field, so the exception can
  // be traced to that change.
  CreditDesign design = GsEditCredit();
  // Tiles 0 to 3 stand at the start of every line: the lines must agree.
  const std::string other_start = "XDITED WITH     PATIENCE        ";
  // Tile 0 would have to show "XD" for this line and "ED" for the other two.
  design.lines[1] = other_start;
  EXPECT_THROW(BuildCreditPatch(design), std::invalid_argument);

  design = GsEditCredit();
  const std::string tile29_not_blank = "EDITED WITH   XXGSEDIT      ";
  // Two characters share a tile, so the XX at positions 14 and 15, counted from 0, fills the
  // eighth tile of the line. The patch does not write tile 29 and so cannot put letters there.
  design.lines[0] = tile29_not_blank;
  EXPECT_THROW(BuildCreditPatch(design), std::invalid_argument);

  design = GsEditCredit();
  // The lines are those of the valid design, so the refusal comes from the rows value alone.
  design.rows = "TTT";
  EXPECT_THROW(BuildCreditPatch(design), std::invalid_argument);

  // Crystal's lines 2 and 3 end in the same three tiles; it has no hidden one.
  design = CrystalCredit();
  const std::string other_end = "EDITED WITH   PATIENCE        XX";
  design.lines[1] = other_end;
  EXPECT_THROW(BuildCreditPatch(design), std::invalid_argument);

  design = CrystalCredit();
  // The lines stay valid here; giving this design a hidden tile at all is what the builder
  // refuses.
  design.hidden_tile = "+ ";
  EXPECT_THROW(BuildCreditPatch(design), std::invalid_argument);
}

TEST(CreditPatch, GlyphsAreThreePixelsWideAndFiveTall) {
  // The letters used in the credit lines of both designs, and the plus sign.
  for (char c : std::string("ACDEGHINOPRSTWY+")) {
    const auto glyph = CreditGlyph(c);
    int lit_rows = 0;
    for (std::uint8_t row : glyph) {
      // Three pixels fill the low three bits, so 7 is the largest row value. A wider glyph would
      // run into the gap or the next character.
      EXPECT_LT(row, 8) << c;
      lit_rows += row != 0;
    }
    // Catches a character without a drawing, which would otherwise pass the width check as five
    // empty rows.
    EXPECT_GT(lit_rows, 0) << c;
  }
  // A space has to be fully blank, because it separates the words and fills the unused part of a
  // line.
  EXPECT_EQ(CreditGlyph(' '), (std::array<std::uint8_t, 5>{}));
}

}  // namespace
}  // namespace gsedit
