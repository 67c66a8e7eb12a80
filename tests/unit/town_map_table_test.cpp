// The town maps' module: the tiles decoded as the game's hardware reads them,
// a map cell read and written, the bytes the module owns and its --diff
// lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/town_map.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit {
namespace {

using fixture::Bytes;
using fixture::Layout;
using testing::DiffOffsets;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// A tile as 8 rows of 8 shades, 0 the lightest.
std::vector<std::string> Rows(const TilePixels& tile) {
  std::vector<std::string> rows;
  for (int y = 0; y < 8; ++y) {
    std::string row;
    // Pixels lie row after row, so pixel (x, y) is tile[8 * y + x]. A shade from 0 to 3 becomes
    // its digit, and a failed comparison then prints the tile as a small picture.
    for (int x = 0; x < 8; ++x) row.push_back(static_cast<char>('0' + tile[8 * y + x]));
    rows.push_back(row);
  }
  return rows;
}

// An image in a temporary folder, opened.
struct OpenImage {
  // Leaves the layout to each test, since one of them needs KnownLayout. dir must stay declared
  // before path, which is built from it, and before rom, so that rom is destroyed before the
  // folder.
  explicit OpenImage(const Bytes& bytes, RomAccess access = RomAccess::kReadWrite) {
    WriteFileBytes(path, bytes);
    rom.Open(path, access);
  }
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  RomFile rom;
};

GameVersion VersionOf(Layout layout) {
  return layout == Layout::kCrystal ? GameVersion::kCrystal : GameVersion::kGold;
}

TEST(TownMapTiles, ARowsFirstByteHoldsEachPixelsLowBit) {
  // Gold's block at 0xF8C92: one literal run of one tile, then the end byte.
  Bytes image(0x100000, 0);
  // Each pair of bytes is one row, with the leftmost pixel in the top bit. The first byte gives
  // the shade's low bit, the second its high bit. For 0xF0, 0xCC the first pixel is 1 + 2 = 3, the
  // third 1 + 0 = 1 and the fifth 0 + 2 = 2, so the row reads 33112200. With the two bytes' roles
  // swapped it would read 33221100.
  const Bytes block = {0x0F,                                            // 16 literal bytes
                       0xF0, 0xCC, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00,  // rows 0 to 3
                       0x80, 0x01, 0x0F, 0x33, 0xAA, 0x55, 0xFF, 0xFF,  // rows 4 to 7
                       0xFF};
  std::copy(block.begin(), block.end(), image.begin() + 0xF8C92);
  OpenImage open(image);
  // The image is zeros apart from the block, so it has no code to locate anything by; KnownLayout
  // supplies Gold's fixed offset.
  const std::vector<TilePixels> tiles = ReadTownMapTiles(open.rom, KnownLayout(GameVersion::kGold));
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(Rows(tiles[0]), (std::vector<std::string>{
                                "33112200",
                                "22222222",
                                "11111111",
                                "00000000",
                                "10000002",
                                "00221133",
                                "12121212",
                                "33333333",
                            }));
}

// The builder's tiles as the game shows them: roads in the lightest shade
// between two rows of the second darkest, a mountain outlined in the darkest.
TEST(TownMapTiles, TheSyntheticTilesHaveLightRoadsAndDarkOutlines) {
  for (const Layout layout : {Layout::kGold, Layout::kCrystal}) {
    SCOPED_TRACE(layout == Layout::kGold ? "Gold" : "Crystal");
    OpenImage open(fixture::BuildSyntheticRom({.layout = layout}));
    const std::vector<TilePixels> tiles =
        ReadTownMapTiles(open.rom, LocateLayout(open.rom.bytes(), VersionOf(layout)));
    // 48 tiles of 16 bytes are 768 bytes once unpacked. The assertion ends the test before
    // tiles[17] and tiles[20] could be read from a shorter list.
    ASSERT_EQ(tiles.size(), 48u);
    EXPECT_EQ(Rows(tiles[17]), (std::vector<std::string>{
                                   "11111111",
                                   "11133111",
                                   "11300311",
                                   "11302311",
                                   "13222231",
                                   "13222231",
                                   "32222223",
                                   "11111111",
                               }))
        << "mountain";
    EXPECT_EQ(Rows(tiles[20]), (std::vector<std::string>{
                                   "11111111",
                                   "11111111",
                                   "22222222",
                                   "00000000",
                                   "00000000",
                                   "22222222",
                                   "11111111",
                                   "11111111",
                               }))
        << "road, west to east";
  }
}

TEST(TownMapCells, ACellIsItsColumnAndRowInTheMap) {
  // Columns and rows count from 0 and a row has 20 cells, so (4, 2) is 2 * 20 + 4 = 44. The last
  // of the 18 rows ends at 17 * 20 + 19 = 359.
  EXPECT_EQ(TownMapCell(0, 0), 0);
  EXPECT_EQ(TownMapCell(19, 0), 19);
  EXPECT_EQ(TownMapCell(0, 1), 20);
  EXPECT_EQ(TownMapCell(4, 2), 44);
  EXPECT_EQ(TownMapCell(19, 17), 359);
  EXPECT_EQ(kTownMapCellField.name, "tile");
  EXPECT_EQ(kTownMapCellField.width, 1);
  EXPECT_EQ(kTownMapCellField.min, 0);
  EXPECT_EQ(kTownMapCellField.max, 47);
}

// A placement is one write of the cell's byte (tile 48 here), in the map
// asked for; no cell past the map's last is written, so its end byte stays.
TEST(TownMapCells, APlacementWritesTheOneByteOfItsCell) {
  struct Case {
    const char* what;
    Layout layout;
    int map;
    int cell;
    std::vector<std::size_t> written;
  };
  // The last two cases aim at one byte from both sides: Johto's cell 360 and Kanto's cell -1 would
  // both be 0x920BA. The names count from 1, so Kanto's (2, 2) is cell 21.
  const std::vector<Case> cases = {
      {"Johto's first cell", Layout::kGold, 0, 0, {0x91F52}},
      {"Johto's last cell", Layout::kGold, 0, 359, {0x920B9}},
      {"Kanto's cell (2, 2)", Layout::kGold, 1, 21, {0x920D0}},
      {"Crystal's Johto", Layout::kCrystal, 0, 44, {0x9202B}},
      {"Crystal's Kanto", Layout::kCrystal, 1, 359, {0x922CF}},
      {"the shifted hack's Johto", Layout::kShiftedGold, 0, 0, {0x91F55}},
      {"Johto's end byte", Layout::kGold, 0, 360, {}},
      {"before the map", Layout::kGold, 1, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes image = fixture::BuildSyntheticRom({.layout = c.layout});
    OpenImage open(image);
    const RomLayout layout = LocateLayout(open.rom.bytes(), VersionOf(c.layout));
    // 0x30 is above kTownMapCellField's maximum of 47 and is written all the same: this call
    // limits the cell, not the tile.
    WriteTownMapCell(open.rom, layout, c.map, c.cell, 0x30);
    const Bytes now = ReadFileBytes(open.path);
    EXPECT_EQ(DiffOffsets(image, now), c.written);
    // For a refused cell written is empty and this loop does nothing; the comparison above is then
    // the whole check.
    for (const std::size_t at : c.written) {
      EXPECT_EQ(now[at], 0x30);
      EXPECT_EQ(ReadTownMapCell(open.rom, layout, c.map, c.cell), 0x30);
    }
  }
}

// Reads are not held to the map as writes are. Johto's 360 cells and its end byte fill the space
// up to Kanto's start, so cell 360 gives the end byte and cell 361 Kanto's first cell.
TEST(TownMapCells, ACellReadsItsByteAndPastTheMapWhatFollowsIt) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts();
  OpenImage open(fixture::BuildSyntheticRom(), RomAccess::kReadOnly);
  const RomLayout layout = LocateLayout(open.rom.bytes(), GameVersion::kGold);
  EXPECT_EQ(ReadTownMapCell(open.rom, layout, 0, 0), facts.first_map[0]);
  EXPECT_EQ(ReadTownMapCell(open.rom, layout, 1, 359), facts.second_map[359]);
  EXPECT_EQ(ReadTownMapCell(open.rom, layout, 0, 360), 0xFF);
  EXPECT_EQ(ReadTownMapCell(open.rom, layout, 0, 361), facts.second_map[0]);
}

TEST(TownMapBytes, BothMapsWithTheirEndBytesAndTheTileBlockToItsEnd) {
  struct Case {
    const char* what;
    Layout layout;
    Bytes header;  // written at the block's start; empty: the builder's
    OwnedBytes owned;
  };
  // Each map counts 360 cells and an end byte. The builder's tile block is a header of 2 bytes, 48
  // * 16 = 768 bytes of tiles and an end byte, 771 in all. The last case shows that this length
  // comes from the block itself and is not fixed.
  const std::vector<Case> cases = {
      {"Gold", Layout::kGold, {}, {{0x91F52, 361}, {0x920BB, 361}, {0xF8C92, 771}}},
      {"Crystal", Layout::kCrystal, {}, {{0x91FFF, 361}, {0x92168, 361}, {0xF8BA0, 771}}},
      {"the shifted hack",
       Layout::kShiftedGold,
       {},
       {{0x91F55, 361}, {0x920BE, 361}, {0xF8C96, 771}}},
      // One literal run of one tile, ended at 0xF8CA3: header, 16 bytes, end.
      {"a block of one tile",
       Layout::kGold,
       {0x0F},
       {{0x91F52, 361}, {0x920BB, 361}, {0xF8C92, 18}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = fixture::BuildSyntheticRom({.layout = c.layout});
    const GameVersion version = VersionOf(c.layout);
    // Located on the builder's image, before the header is replaced. Nothing moves afterwards, so
    // the offsets hold for the changed image too.
    const RomLayout layout = LocateLayout(image, version);
    if (!c.header.empty()) {
      const auto block = static_cast<std::size_t>(layout.Offset(Table::kTownMapGFX));
      std::copy(c.header.begin(), c.header.end(),
                image.begin() + static_cast<std::ptrdiff_t>(block));
      // The 16 bytes behind the new header stay as the builder left them; as literals, their
      // values do not affect the length. The end byte follows at 0xF8C92 + 1 + 16 = 0xF8CA3.
      image[block + c.header.size() + 16] = 0xFF;
    }
    OpenImage open(image, RomAccess::kReadOnly);
    const OwnedBytes owned = TownMapBytes(open.rom, layout);
    ASSERT_EQ(owned.size(), c.owned.size());
    for (std::size_t i = 0; i < owned.size(); ++i) {
      EXPECT_EQ(owned[i].offset, c.owned[i].offset) << i;
      EXPECT_EQ(owned[i].count, c.owned[i].count) << i;
    }
  }
}

TEST(DiffTownMaps, EachChangedCellThenEachChangedTileAndTheBytesTheyTellClaimed) {
  const Bytes old_image = fixture::BuildSyntheticRom();
  Bytes new_image = old_image;
  // The lines count columns and rows from 1: cell 44 is column 4, row 2 and is told as (5, 3).
  new_image[0x91F52 + 44] = 3;              // Johto (5, 3), tile 17
  new_image[0x91F52 + 359] = 0;             // Johto (20, 18), tile 1
  new_image[0x920BB + 21] = 40;             // Kanto (2, 2), tile 6
  // Tile data starts 2 bytes into the block, behind its header. XOR changes a byte whatever the
  // builder put there, so the byte counts are certain. Tile 47 is changed in its first and last
  // byte, which covers both ends of its 16.
  new_image[0xF8C94 + 16 * 3 + 5] ^= 0x10;  // tile 3: one byte
  new_image[0xF8C94 + 16 * 47] ^= 0x01;     // tile 47: two bytes
  new_image[0xF8C94 + 16 * 47 + 15] ^= 0x80;
  OpenImage old_open(old_image, RomAccess::kReadOnly);
  OpenImage new_open(new_image, RomAccess::kReadOnly);
  const DiffSide old_side(old_open.rom, GameVersion::kGold);
  const DiffSide new_side(new_open.rom, GameVersion::kGold);
  DiffReport report(old_image.size());
  DiffTownMaps(old_side, new_side, report);

  EXPECT_EQ(report.TakeLines(), (std::vector<std::string>{
                                    "Johto map (5, 3): tile 17 -> 3",
                                    "Johto map (20, 18): tile 1 -> 0",
                                    "Kanto map (2, 2): tile 6 -> 40",
                                    "town map tile 3: 1 byte",
                                    "town map tile 47: 2 bytes",
                                }));
  struct Claim {
    std::size_t at;
    bool claimed;
  };
  // A claim does not depend on a change: 0x91F52 is equal in both images and still claimed. Claims
  // are narrower than TownMapBytes, which also counts the end bytes and the block's header; a
  // change there must not pass as told.
  for (const Claim& c : std::vector<Claim>{{0x91F51, false},
                                           {0x91F52, true},
                                           {0x920B9, true},
                                           {0x920BA, false},  // Johto's end byte: no line tells it
                                           {0x920BB, true},
                                           {0x92222, true},
                                           {0x92223, false},     // Kanto's end byte
                                           {0xF8C92, false},     // the block's header
                                           {0xF8C94, true},      // tile 0
                                           {0xF8F93, true},      // tile 47's last byte
                                           {0xF8F94, false}}) {  // the block's end byte
    EXPECT_EQ(report.Claimed(c.at), c.claimed) << std::hex << c.at;
  }
}

}  // namespace
}  // namespace gsedit
