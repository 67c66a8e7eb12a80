// The pictures' module: each version's bank rule, the tiles column by
// column and their two bit planes, Unown by letter, the egg, the palettes,
// and damaged streams, each an error for its own picture only.

#include "rom/tables/pokemon_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/rom_diff.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/pokemon_palettes.h"
#include "support/scenario.h"
#include "support/synthetic_pictures.h"
#include "support/synthetic_rom.h"

namespace gsedit {
namespace {

using fixture::Bytes;
using fixture::Layout;
using testing::TempDir;
using testing::WriteFileBytes;

struct OpenImage {
  explicit OpenImage(const Bytes& bytes, GameVersion v = GameVersion::kGold) : version(v) {
    WriteFileBytes(path, bytes);
    rom.Open(path, RomAccess::kReadOnly);
    layout = LocateLayout(rom.bytes(), version);
  }
  Picture Front(int species, int letter = 1) const {
    return ReadFrontPicture(rom, layout, version, species, letter);
  }
  Picture Back(int species) const { return ReadBackPicture(rom, layout, version, species); }
  GameVersion version;
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  RomFile rom;
  RomLayout layout;
};

// A picture as rows of pixel values, 0 white to 3 black.
std::vector<std::string> Rows(const Picture& picture) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.side(); ++y) {
    std::string row;
    for (int x = 0; x < picture.side(); ++x)
      row.push_back(static_cast<char>('0' + picture.At(x, y)));
    rows.push_back(row);
  }
  return rows;
}

// Rows y of a picture.
std::vector<std::string> RowsAt(const Picture& picture, std::initializer_list<int> ys) {
  const std::vector<std::string> all = Rows(picture);
  std::vector<std::string> rows;
  for (const int y : ys) rows.push_back(all.at(static_cast<std::size_t>(y)));
  return rows;
}

TEST(PokemonPictures, TilesColumnByColumnTwoBitPlanes) {
  // Bulbasaur's front, 5 x 5 tiles: its stream in bank 0x12 as stored.
  const OpenImage gold(fixture::BuildSyntheticRom({.layout = Layout::kGold}));
  const Picture front = gold.Front(1);
  ASSERT_EQ(front.error, "");
  EXPECT_EQ(front.tiles, 5);
  EXPECT_EQ(front.offset, 0x48600);
  EXPECT_EQ(
      Rows(front),
      (std::vector<std::string>{
          "0000000000000000000000000000000000000000", "0000000000000000000000000000000000000000",
          "0000000000000000333333330000000000000000", "0000000000000333333333333330000000000000",
          "0000000000033333111111113333300000000000", "0000000003333111111111111113333000000000",
          "0000000033311111111111111111133300000000", "0000000333111111111111111111113330000000",
          "0000003331111111111111111111111333000000", "0000033311111111111111111111111133300000",
          "0000033111111111111111111111111113300000", "0000331111111111111111111111111111330000",
          "0000331111111111111111111111111111330000", "0003311111333311111111111111111111133000",
          "0003311111333311111111111111111111133000", "0003311111333311111111111111111111133000",
          "0033111111333311111111111111111111113300", "0033111111111111111111111111111111113300",
          "0033111111111111111111111111111111113300", "0033111111111111111111111111111111113300",
          "0033222222222222222222222222222222223300", "0033222222222222222222222222222222223300",
          "0033222222222222222222222222222222223300", "0033222222222222222222222222222222223300",
          "0003322222222222222222222222222222233000", "0003322222222222222222222222222222233000",
          "0003322222222222222222222222222222233000", "0000332222222222222222222222222222330000",
          "0000332222222222222222222222222222330000", "0000033222222222222222222222222223300000",
          "0000033322222222222222222222222233300000", "0000003332222222222222222222222333000000",
          "0000000333222222222222222222223330000000", "0000000033322222222222222222233300000000",
          "0000000003333222222222222223333000000000", "0000000000033333222222223333300000000000",
          "0000000000000333333333333330000000000000", "0000000000000000333333330000000000000000",
          "0000000000000000000000000000000000000000", "0000000000000000000000000000000000000000",
      }));
}

TEST(PokemonPictures, EachVersionsBankRule) {
  // Gold and Silver: FixPicBank's pairs, found through its code; any other
  // bank as stored. Crystal: + 0x36.
  struct Rule {
    Layout layout;
    GameVersion version;
    std::vector<std::pair<int, int>> banks;  // stored, read from
  };
  const std::vector<Rule> rules = {
      {Layout::kGold,
       GameVersion::kGold,
       {{0x12, 0x12}, {0x13, 0x1F}, {0x14, 0x20}, {0x1F, 0x2E}, {0x2E, 0x2E}}},
      {Layout::kShiftedGold,
       GameVersion::kGold,
       {{0x13, 0x1F}, {0x14, 0x20}, {0x1F, 0x2E}, {0x20, 0x20}}},
      {Layout::kCrystal, GameVersion::kCrystal, {{0x12, 0x48}, {0x13, 0x49}, {0x15, 0x4B}}},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(static_cast<int>(r.layout));
    const OpenImage image(fixture::BuildSyntheticRom({.layout = r.layout}), r.version);
    for (const auto& [stored, real] : r.banks)
      EXPECT_EQ(FixPicBank(image.rom, image.layout, r.version, stored), real) << stored;
  }
  EXPECT_EQ(OpenImage(fixture::BuildSyntheticRom({.layout = Layout::kShiftedGold}))
                .layout.Offset(Table::kPicBankTable),
            0x5187A);

  // A hack's own pairs are the ones read: 0x13 now leads to bank 0x21.
  Bytes hack = fixture::BuildSyntheticRom({.layout = Layout::kGold});
  hack[0x51879] = 0x21;
  const OpenImage moved(hack);
  EXPECT_EQ(FixPicBank(moved.rom, moved.layout, GameVersion::kGold, 0x13), 0x21);
  EXPECT_EQ(FixPicBank(moved.rom, moved.layout, GameVersion::kGold, 0x14), 0x20);
  // The 6 x 6 fronts, stored in bank 0x13, are then read from 0x84100, where nothing is.
  EXPECT_EQ(moved.Front(4).offset, 0x84100);
  EXPECT_EQ(moved.Front(4).error, "the compressed picture gives more bytes than a picture holds");
}

TEST(PokemonPictures, SizesBacksUnownAndTheEgg) {
  for (const Layout layout : {Layout::kGold, Layout::kCrystal}) {
    SCOPED_TRACE(static_cast<int>(layout));
    const GameVersion version =
        layout == Layout::kCrystal ? GameVersion::kCrystal : GameVersion::kGold;
    const OpenImage image(fixture::BuildSyntheticRom({.layout = layout}), version);
    // Pokemon 2, 7 x 7 (bank 0x14, read from 0x20; Crystal's 0x4A after its animation tiles).
    const Picture seven = image.Front(2);
    ASSERT_EQ(seven.error, "");
    EXPECT_EQ(seven.tiles, 7);
    EXPECT_EQ(RowsAt(seven, {17, 20, 28}),
              (std::vector<std::string>{
                  "00003311111111111111111111111111111111111111111111330000",
                  "00033111111111333311111111111111111111111111111111133000",
                  "00332222222222222222222222222222222222222222222222223300",
              }));
    // Every back is 6 x 6: a hollow ring.
    const Picture back = image.Back(1);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.tiles, 6);
    EXPECT_EQ(RowsAt(back, {3, 21}), (std::vector<std::string>{
                                         "000000000000000000000000000000000000000000000000",
                                         "000033000000000000000000000000000000000000330000",
                                     }));
    // Unown's own entry is none; its letters have their own pictures.
    const Picture a = image.Front(201, 1);
    const Picture b = image.Front(201, 2);
    ASSERT_EQ(a.error, "");
    ASSERT_EQ(b.error, "");
    EXPECT_EQ(RowsAt(a, {14, 20}), (std::vector<std::string>{
                                       "0000000000000000003333000000000000000000",
                                       "0000000000000033222222223300000000000000",
                                   }));
    EXPECT_EQ(RowsAt(b, {14, 20}), (std::vector<std::string>{
                                       "0000000000000000003333000000000000000000",
                                       "0000000000000033000000003300000000000000",
                                   }));
    EXPECT_EQ(image.Front(201, 27).error, "no such letter of Unown");
    const Picture egg = ReadEggPicture(image.rom, image.layout, version);
    ASSERT_EQ(egg.error, "");
    EXPECT_EQ(egg.tiles, 5);
    EXPECT_EQ(RowsAt(egg, {8, 13, 30}), (std::vector<std::string>{
                                            "0000000000000000033333300000000000000000",
                                            "0000000000333311111111111111330000000000",
                                            "0000000000000033333333333300000000000000",
                                        }));
  }
}

TEST(PokemonPictures, ADamagedStreamIsAnErrorForItsPictureOnly) {
  Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kGold});
  const auto point = [&](int species, std::size_t stream) {
    const std::size_t entry = 0x48000 + 6 * (species - 1);
    image[entry] = static_cast<std::uint8_t>(stream / 0x4000);
    image[entry + 1] = static_cast<std::uint8_t>(stream % 0x4000);
    image[entry + 2] = static_cast<std::uint8_t>(0x40 + stream % 0x4000 / 0x100);
  };
  // Cut short by the file's end; copying from before the start; a copy that
  // repeats itself until it passes the buffer.
  const Bytes cut{0x05, 0x01, 0x02};
  std::copy(cut.begin(), cut.end(), image.end() - 3);
  point(4, image.size() - 3);
  const Bytes before{0x00, 0x01, 0x83, 0x85, 0xFF};
  std::copy(before.begin(), before.end(), image.begin() + 0x4B000);
  point(5, 0x4B000);
  const Bytes loop{0x00, 0x01, 0xF3, 0xFF, 0x80, 0xF3, 0xFF, 0x80, 0xF3, 0xFF, 0x80, 0xFF};
  std::copy(loop.begin(), loop.end(), image.begin() + 0x4B100);
  point(6, 0x4B100);
  const OpenImage damaged(image);
  EXPECT_EQ(damaged.Front(4).error, "the compressed picture runs past the end of the file");
  EXPECT_EQ(damaged.Front(5).error,
            "the compressed picture copies from before the start of its output");
  EXPECT_EQ(damaged.Front(6).error, "the compressed picture gives more bytes than a picture holds");
  // A stream that ends too soon for its tiles.
  image[0x4B000 + 2] = 0xFF;
  EXPECT_EQ(OpenImage(image).Front(5).error,
            "the compressed picture gives 1 bytes, fewer than its 7 x 7 tiles");
  // Everything else reads as before.
  for (const int species : {1, 2, 3, 7, 250})
    EXPECT_EQ(damaged.Front(species).error, "") << species;
  for (const int species : {4, 5, 6}) EXPECT_EQ(damaged.Back(species).error, "") << species;
  EXPECT_EQ(Rows(damaged.Front(3)), Rows(OpenImage(fixture::BuildSyntheticRom({})).Front(3)));
}

TEST(PokemonPalettes, NormalAndShinyFromSpeciesZero) {
  const OpenImage gold(fixture::BuildSyntheticRom({.layout = Layout::kGold}));
  // Bulbasaur's record at 0xAD3D + 8: 61 14 C8 49 2F 7F 96 30.
  EXPECT_EQ(gold.rom.ReadAt(0xAD45, 8), (Bytes{0x61, 0x14, 0xC8, 0x49, 0x2F, 0x7F, 0x96, 0x30}));
  const PicturePalette normal = ReadPokemonPalette(gold.rom, gold.layout, 1, false);
  const PicturePalette shiny = ReadPokemonPalette(gold.rom, gold.layout, 1, true);
  EXPECT_EQ(normal[0], (Rgb8{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(normal[3], (Rgb8{0, 0, 0}));
  EXPECT_EQ(normal[1], (Rgb8{0x08, 0x18, 0x29}));
  EXPECT_EQ(normal[2], (Rgb8{0x42, 0x73, 0x94}));
  EXPECT_EQ(shiny[1], (Rgb8{0x7B, 0xCE, 0xFF}));
  EXPECT_EQ(shiny[2], (Rgb8{0xB5, 0x21, 0x63}));
  EXPECT_EQ(shiny[3], (Rgb8{0, 0, 0}));
  EXPECT_EQ(FromRgb555(0x7FFF), (Rgb8{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(FromRgb555(0x001F), (Rgb8{0xFF, 0, 0}));
  EXPECT_EQ(FromRgb555(0x0010 | 0x0001 << 5 | 0x0008 << 10), (Rgb8{0x84, 0x08, 0x42}));
}

// Through the code in every layout; without it, the known offsets, and no
// egg for Gold and Silver (only their code names it).
TEST(PokemonPictures, FoundThroughTheCodeOrAtTheKnownOffsets) {
  struct Case {
    Layout layout;
    GameVersion version;
    std::vector<long long> offsets;  // pointers, Unown's, the bank rule's pairs, the egg, palettes
  };
  const std::vector<Case> cases = {
      {Layout::kGold, GameVersion::kGold, {0x48000, 0x7C000, 0x51878, 0x48E00, 0xAD3D}},
      {Layout::kShiftedGold, GameVersion::kGold, {0x48000, 0x7C000, 0x5187A, 0x48E00, 0xAD3D}},
      {Layout::kCrystal, GameVersion::kCrystal, {0x120000, 0x124000, -1, 0x120E00, 0xA8CE}},
  };
  const std::vector<Table> tables = {Table::kPokemonPicPointers, Table::kUnownPicPointers,
                                     Table::kPicBankTable, Table::kEggPic, Table::kPokemonPalettes};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    const OpenImage coded(fixture::BuildSyntheticRom({.layout = c.layout}), c.version);
    const OpenImage bare(fixture::BuildSyntheticRom({.layout = c.layout, .pointing_code = false}),
                         c.version);
    for (std::size_t t = 0; t < tables.size(); ++t) {
      SCOPED_TRACE(std::string(TableName(tables[t])));
      EXPECT_EQ(coded.layout.Offset(tables[t]), c.offsets[t]);
      EXPECT_EQ(coded.layout[tables[t]].found, c.offsets[t] >= 0);
      // The hack's moved pairs are not at the known offset: not there.
      EXPECT_EQ(bare.layout[tables[t]].available(),
                c.layout != Layout::kShiftedGold || tables[t] != Table::kPicBankTable);
      EXPECT_FALSE(bare.layout[tables[t]].found);
    }
    // The hack's base data moved too: no size for a front.
    EXPECT_EQ(bare.Front(1).error, c.layout == Layout::kShiftedGold
                                       ? "no picture: BaseData, which gives its size, was not found"
                                       : "");
    EXPECT_EQ(bare.Back(1).error, "");
  }
  const OpenImage bare(fixture::BuildSyntheticRom({.pointing_code = false}));
  EXPECT_EQ(ReadEggPicture(bare.rom, bare.layout, GameVersion::kGold).error,
            "no picture: its pointer leads nowhere");
  const OpenImage crystal(
      fixture::BuildSyntheticRom({.layout = Layout::kCrystal, .pointing_code = false}),
      GameVersion::kCrystal);
  EXPECT_EQ(ReadEggPicture(crystal.rom, crystal.layout, GameVersion::kCrystal).offset, 0x120E00);
}

// --diff: a changed colour, a picture's changed pixels, a picture that no
// longer reads; the bytes they hold are no "other bytes".
TEST(PokemonPictures, DiffTellsColoursAndPictures) {
  const Bytes before = fixture::BuildSyntheticRom({.layout = Layout::kGold});
  Bytes after = before;
  after[0xAD3D + 8] = 0x62;  // Bulbasaur's normal colour 1: 0x1461 -> 0x1462
  // Pokemon 4's front (6 x 6) from Pokemon 2's stream (7 x 7): other pixels.
  std::copy_n(before.begin() + 0x48000 + 6, 3, after.begin() + 0x48000 + 6 * 3);
  after[0x48000 + 6 * 5] = 0x7F;  // Pokemon 6's front: from 7F:4600, where nothing is
  after[0x48E00] = 0x00;          // the egg's stream damaged: not found through the code
  const OpenImage a(before), b(after);
  const std::vector<std::string> lines = DiffImages(a.rom, b.rom);
  std::vector<std::string> ours;
  for (const std::string& line : lines) {
    if (line.find("picture") != std::string::npos || line.find("colours") != std::string::npos ||
        line.starts_with("other bytes"))
      ours.push_back(line);
  }
  EXPECT_EQ(ours, (std::vector<std::string>{
                      "FENBLIN front picture: 1724 pixels",
                      "HARBLIN front picture: the compressed picture gives more bytes than a "
                      "picture holds",
                      "egg front picture: no picture: its pointer leads nowhere",
                      "BRAMBLIN colours: normal 0x1461 0x49C8, shiny 0x7F2F 0x3096 -> normal "
                      "0x1462 0x49C8, shiny 0x7F2F 0x3096",
                  }));
}

}  // namespace
}  // namespace gsedit
