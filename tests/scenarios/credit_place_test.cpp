// Where the credit may go. Through the code: where the copyright loads of the
// version's own count point, when the tiles lie inside the file and inside
// one bank and hold no other table. Where the code leads nowhere: at 0xE4000,
// only over the game's own tiles (their CRC-32) or a credit written before.
// Anywhere else nothing is written, and --info says why.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/exit.h"
#include "flow/rom_info.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::Layout;

// --info's line of one table.
std::string InfoLine(const Bytes& image, std::string_view label) {
  const std::string text = RomInfoText("rom.gbc", image);
  const std::size_t at = text.find("\n  " + std::string(label) + " ");
  if (at == std::string::npos) return "";
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// Both copyright loads of the image as `load` (ten bytes); the other tile
// loads into the same place broken.
Bytes WithCopyrightLoads(Layout layout, const Bytes& load) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts(layout);
  Bytes image = fixture::BuildSyntheticRom({.layout = layout});
  for (const std::size_t at : facts.code.copyright)
    std::copy(load.begin(), load.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
  for (const std::size_t at : facts.copyright_decoys) image[at] = 0x00;
  return image;
}

// Opens the image, quits at the menu; the file as it is then.
Bytes OpenAndQuit(const Bytes& image) {
  Scenario s(image);
  s.host.Key("Q");
  EXPECT_EQ(s.Run(), kExitOk) << s.exit_message();
  return s.Bytes();
}

TEST(CreditPlace, NoCreditWhereTheCodePointsAtOtherData) {
  struct Case {
    const char* what;
    Bytes load;
    std::string info;
  };
  const std::vector<Case> cases = {
      {"10:67BD, the level-up pointers",
       {0x11, 0xBD, 0x67, 0x21, 0x00, 0x96, 0x01, 0x1E, 0x10, 0xCD},
       "  CopyrightGFX             none      no credit: the code points into EvosAttacksPointers"},
      {"7F:7FF0, 16 bytes before the file's end",
       {0x11, 0xF0, 0x7F, 0x21, 0x00, 0x96, 0x01, 0x1E, 0x7F, 0xCD},
       "  CopyrightGFX             none      no credit: the tiles would run past the end of the "
       "file"},
      {"10:7F00, free space 256 bytes before the bank's end",
       {0x11, 0x00, 0x7F, 0x21, 0x00, 0x96, 0x01, 0x1E, 0x10, 0xCD},
       "  CopyrightGFX             none      no credit: the tiles would cross the end of their "
       "bank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes image = WithCopyrightLoads(Layout::kGold, c.load);
    EXPECT_EQ(InfoLine(image, "CopyrightGFX"), c.info);
    EXPECT_EQ(OpenAndQuit(image), image);  // its size and every byte
  }
}

// The tiles at 0xE4000: 476 zero bytes, then four chosen so that the CRC-32
// of Gold's and Silver's 30 tiles is theirs, 0x1E622053; 460 and four more
// for Crystal's 29, 0x5223E06B.
Bytes WithTilesOf(Bytes image, const Bytes& last_four, std::size_t count) {
  std::fill_n(image.begin() + 0xE4000, 16 * count, 0x00);
  std::copy(last_four.begin(), last_four.end(),
            image.begin() + static_cast<std::ptrdiff_t>(0xE4000 + 16 * count - 4));
  return image;
}
const Bytes kGoldTilesEnd = {0xCB, 0xD7, 0x78, 0xBA};
const Bytes kCrystalTilesEnd = {0x99, 0xDC, 0x21, 0xBF};

// Tile 0 of both designs, "ED": rows 1 to 5 lettered, rows 0, 6 and 7 blank.
const Bytes kCreditTile0 = {0x00, 0x00, 0xEC, 0xEC, 0x8A, 0x8A, 0xCA, 0xCA,
                            0x8A, 0x8A, 0xEC, 0xEC, 0x00, 0x00, 0x00, 0x00};

TEST(CreditPlace, WhereTheCodeLeadsNowhereOnlyOverTheGamesOwnTiles) {
  const Bytes no_load(10, 0x00);
  const Bytes gold = WithCopyrightLoads(Layout::kGold, no_load);
  const Bytes crystal = WithCopyrightLoads(Layout::kCrystal, no_load);
  // A credit written before, while the code still led to the tiles.
  const Bytes credited = [] {
    Bytes image = OpenAndQuit(fixture::BuildSyntheticRom());
    for (const std::size_t at : fixture::SyntheticRomFacts().code.copyright) image[at] = 0x00;
    return image;
  }();
  struct Case {
    const char* what;
    Bytes image;
    std::string info;
    ByteRange written;  // the credit's bytes; {0, 0}: nothing written
  };
  const std::vector<Case> cases = {
      {"Gold, other tiles",
       gold,
       "  CopyrightGFX             none      no credit: not the game's tiles",
       {0, 0}},
      {"Gold, the game's tiles",
       WithTilesOf(gold, kGoldTilesEnd, 30),
       "  CopyrightGFX             0xE4000   known offset",
       {0xE4000, 0xE41CB}},
      {"Gold, a credit written before",
       credited,
       "  CopyrightGFX             0xE4000   known offset",
       {0, 0}},
      {"Crystal, other tiles",
       crystal,
       "  CopyrightGFX             none      no credit: not the game's tiles",
       {0, 0}},
      {"Crystal, Gold's tiles",
       WithTilesOf(crystal, kGoldTilesEnd, 30),
       "  CopyrightGFX             none      no credit: not the game's tiles",
       {0, 0}},
      {"Crystal, the game's tiles",
       WithTilesOf(crystal, kCrystalTilesEnd, 29),
       "  CopyrightGFX             0xE4000   known offset",
       {0xE4000, 0xE41CF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InfoLine(c.image, "CopyrightGFX"), c.info);
    const Bytes now = OpenAndQuit(c.image);
    ASSERT_EQ(now.size(), c.image.size());
    const std::vector<std::size_t> changed = DiffOffsets(c.image, now);
    if (c.written.last == 0) {
      EXPECT_TRUE(changed.empty()) << changed.size() << " bytes changed";
      continue;
    }
    EXPECT_TRUE(OutsideRanges(changed, {c.written}).empty());
    EXPECT_EQ(Bytes(now.begin() + 0xE4000, now.begin() + 0xE4010), kCreditTile0);
  }
}

}  // namespace
}  // namespace gsedit::testing
