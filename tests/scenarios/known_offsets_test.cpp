// A table is used only where it passes its check for sense, where the code
// points or else at the version's known offset. One that passes neither is
// not there: --info says "not found", its editor says so on entry and writes
// nothing, and the other editors go on.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/exit.h"
#include "flow/rom_info.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::Cat;
using fixture::GameText;

void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// Gold with the names its names table gives as the next list after the item
// names (entry 6, 6C:48DD), and item 1's 0x50 (0x1B0006) made a blank: the
// 256th name counted from 0x1B0000 is TrainerClassNames' first.
Bytes MergedItemNames() {
  Bytes image = fixture::BuildSyntheticRom();
  Put(image, 0x1B08DD,
      Cat(Cat(Cat(GameText("LEADER"), {0x50}), Cat(GameText("RIVAL"), {0x50})),
          Cat(GameText("SAGE"), {0x50})));
  image[0x1B0006] = 0x7F;
  return image;
}

// A Gold hack that moved its Pokemon names to 0x1B0000, where Gold keeps its
// item names, and whose names table gives the item names as held in memory
// (bank 0, 0xD000): counted from their known offset, they would be the
// Pokemon names.
Bytes PokemonNamesOverItemNames() {
  Bytes image = fixture::BuildSyntheticRom();
  const std::size_t table = fixture::SyntheticRomFacts().names_pointers;
  const Bytes records(image.begin() + 0x1B0B74, image.begin() + 0x1B0B74 + 2510);
  std::fill_n(image.begin() + 0x1B0000, 0x1B0B74 + 2510 - 0x1B0000, 0x00);
  Put(image, 0x1B0000, records);
  Put(image, table, {0x6C, 0x00, 0x40});       // entry 0: the Pokemon names, 6C:4000
  Put(image, table + 9, {0x00, 0x00, 0xD0});   // entry 3: the item names, 00:D000
  Put(image, table + 18, {0x00, 0x00, 0x00});  // entry 6: no list after them
  return image;
}

// Random bytes behind Gold's header (0x134 to 0x14F).
Bytes RandomBehindGoldsHeader() {
  const Bytes gold = fixture::BuildSyntheticRom();
  Bytes image(gold.size());
  std::mt19937_64 rng(20240611);
  for (std::size_t i = 0; i < image.size(); i += 8) {
    const std::uint64_t word = rng();
    for (std::size_t b = 0; b < 8; ++b) image[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  std::copy(gold.begin() + 0x134, gold.begin() + 0x150, image.begin() + 0x134);
  return image;
}

struct Case {
  const char* what;
  Bytes image;
};

std::vector<Case> ItemNamesNotThere() {
  return {
      {"an item name run into the next", MergedItemNames()},
      {"the Pokemon names over the item names' known place", PokemonNamesOverItemNames()},
      {"random bytes behind Gold's header", RandomBehindGoldsHeader()},
  };
}

TEST(KnownOffsets, AnItemEditWritesNothingWhereTheItemNamesAreNotThere) {
  for (const Case& c : ItemNamesNotThere()) {
    SCOPED_TRACE(c.what);
    Scenario s(c.image);
    // Item 1 one letter shorter, where the editor runs.
    s.host.Key("3").Mark("notice").Key(keys::kSpace).Key(keys::kBackspace).Key(keys::kEnter);
    s.host.Key("Y");
    ASSERT_TRUE(RunToQuit(s)) << s.exit_message();
    EXPECT_EQ(s.host.At("notice").Trimmed(1),
              "Not available: ItemNames was not found in this image.");
    EXPECT_EQ(s.host.At("notice").Trimmed(2), "Nothing was written. Press any key.");
    EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
  }
}

TEST(KnownOffsets, TheOtherEditorsGoOn) {
  Scenario s(MergedItemNames());
  s.host.Key("3").Key(keys::kSpace).Key("1").Line("25").Key("Y");
  for (int i = 0; i < 10; ++i) s.host.Key(keys::kBackspace);
  s.host.Type("ZAP").Key(keys::kEnter).Key("Y").Key(keys::kSpace);
  ASSERT_TRUE(RunToQuit(s)) << s.exit_message();
  const Bytes now = s.Bytes();
  const std::size_t record = 0x1B0B74 + 240;  // Pokemon 25
  EXPECT_EQ(Bytes(now.begin() + record, now.begin() + record + 10),
            (Bytes{0x99, 0x80, 0x8F, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50}));
  EXPECT_TRUE(s.UnexpectedChanges({{record, record + 9}}).empty());
}

// --info's table lines, from "Tables:" to "Checksums:".
std::vector<std::string> TableLines(const Bytes& image) {
  const std::string text = RomInfoText("rom.gbc", image);
  std::vector<std::string> lines;
  std::size_t at = text.find("Tables:\n") + 8;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    if (line == "Checksums:") break;
    lines.push_back(line);
  }
  return lines;
}

TEST(KnownOffsets, InfoSaysWhichTablesAreNotFound) {
  const std::vector<std::string> merged = TableLines(MergedItemNames());
  ASSERT_GT(merged.size(), 1u);
  EXPECT_EQ(merged[1], "  ItemNames                none      not found");
  EXPECT_EQ(TableLines(PokemonNamesOverItemNames())[1],
            "  ItemNames                none      not found");
  EXPECT_EQ(TableLines(RandomBehindGoldsHeader()),
            (std::vector<std::string>{
                "  PokemonNames             none      not found",
                "  ItemNames                none      not found",
                "  MoveNames                none      not found",
                "  PokedexDataPointerTable  none      no known offset",
                "  EvosAttacksPointers      none      not found",
                "  EvosAttacks              none      not found",
                "  TownMapGFX               none      not found",
                "  JohtoMap                 none      not found",
                "  KantoMap                 none      not found",
                "  CopyrightGFX             none      no credit: not the game's tiles",
                "  StarterGifts             none      not found",
                "  TrainerGroups            none      not found",
                "  TypeNames                none      not found",
                "  TMHMMoves                none      not found",
                "  Moves                    none      not found",
                "  BaseData                 none      not found",
                "  PokemonPicPointers       none      not found",
                "  UnownPicPointers         none      not found",
                "  FixPicBankTable          none      not found",
                "  EggPic                   none      no known offset",
                "  PokemonPalettes          none      not found",
                "  JohtoGrassWildMons       none      not found",
                "  JohtoWaterWildMons       none      not found",
                "  KantoGrassWildMons       none      not found",
                "  KantoWaterWildMons       none      not found",
                "  SwarmGrassWildMons       none      not found",
                "  SwarmWaterWildMons       none      not found",
                "  Pokedex entries:          counted from 0x1A0000",
                "  Wild Pokemon records:     - - - - - - (grass and water of Johto, Kanto, swarms)",
                "  Wild Pokemon bank 0x0A:   0 bytes free at its end",
            }));
}

}  // namespace
}  // namespace gsedit::testing
