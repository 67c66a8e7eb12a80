// The checksums after an edit: --fix-checksums gives back the values the
// image builder stored, and --info tells which ones hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit.h"
#include "flow/fix_checksums.h"
#include "flow/rom_info.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::Layout;

// Runs the program's starter edit, lets FixChecksums rewrite the sums, then puts the edited bytes
// back while keeping the rewritten sums. A second FixChecksums must then reproduce the built image
// exactly, for the Gold and the Crystal layout.
TEST(Checksums, FixChecksumsAfterAnEditGivesBackTheBuildersValues) {
  for (const Layout layout : {Layout::kGold, Layout::kCrystal}) {
    SCOPED_TRACE(layout == Layout::kGold ? "gold" : "crystal");
    const fixture::RomFacts& facts = fixture::SyntheticRomFacts(layout);
    Scenario s(fixture::BuildSyntheticRom({.layout = layout}));
    // Starters 1, 2 and 3: the edit and the credit leave the checksums stale.
    s.host.Key("4").Key("Y").Line("1").Line("2").Line("3").Key("y").Key("Q");
    ASSERT_EQ(s.Run(), kExitOk) << s.exit_message();
    ProgramOptions options;
    options.rom_path = s.path();
    const std::string report = FixChecksums(options);
    EXPECT_NE(report.find("global checksum (0x14E): "), std::string::npos) << report;
    // The edit taken back by hand: the checksums the program writes are the
    // builder's, byte for byte.
    Bytes undone = s.Bytes();
    // DiffOffsets is evaluated once, before the first pass, so writing to undone in the body does
    // not disturb the offsets being walked.
    for (const std::size_t at : DiffOffsets(s.original(), undone)) {
      // Offsets kept as FixChecksums wrote them: the two global checksum bytes and the Stadium
      // block from its seventh byte on. A difference in the block's first six bytes would be put
      // back like other data.
      const bool checksum = at == 0x14E || at == 0x14F ||
                            (at >= fixture::kStadiumOffset + 6 &&
                             at < fixture::kStadiumOffset + fixture::kStadiumSize);
      if (!checksum) undone[at] = s.original()[at];
    }
    // The rewritten sums must still differ from the builder's here; otherwise the second
    // FixChecksums could do nothing and the comparison below would still pass.
    ASSERT_NE(undone, s.original());
    WriteFileBytes(s.path(), undone);
    FixChecksums(options);
    EXPECT_EQ(s.Bytes(), s.original());
    // The global checksum is stored high byte first, and << binds tighter than |: 0xF2 and 0x2E
    // give 0xF22E.
    EXPECT_EQ(s.original()[0x14E] << 8 | s.original()[0x14F], facts.global_checksum);
  }
}

// The checksum lines of --info.
std::vector<std::string> ChecksumLines(const Bytes& image) {
  const std::string text = RomInfoText("rom.gbc", image);
  std::vector<std::string> lines;
  std::size_t at = text.find("Checksums:\n");
  if (at == std::string::npos) return lines;
  // Skips the heading itself: ten characters and the newline.
  at += 11;
  // Takes lines up to the end of the text, so the checksums have to be the report's last section
  // for the exact comparisons to hold.
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(Checksums, InfoTellsWhetherEachHolds) {
  const Bytes gold = fixture::BuildSyntheticRom();
  Bytes stale = gold;
  stale[0x1FF000] ^= 0x01;  // one byte of half-bank 255
  Bytes header = gold;
  header[0x14C] ^= 0x01;  // the version byte: every sum goes stale
  struct Case {
    const char* what;
    Bytes image;
    std::vector<std::string> lines;
  };
  // Flipping the version byte's low bit adds one to it. The header checksum subtracts the header
  // bytes, so 0x4B becomes 0x4A, while the global one adds bytes and goes from 0xF22E to 0xF22F.
  const std::vector<Case> cases = {
      {"valid",
       gold,
       {"  header (0x14D):           0x4B holds", "  global (0x14E):           0xF22E holds",
        "  Stadium block (0x1FFDF8): holds"}},
      {"crystal",
       fixture::BuildSyntheticRom({.layout = Layout::kCrystal}),
       {"  header (0x14D):           0x24 holds", "  global (0x14E):           0xA2A2 holds",
        "  Stadium block (0x1FFDF8): holds"}},
      {"one byte changed",
       stale,
       {"  header (0x14D):           0x4B holds",
        "  global (0x14E):           0xF22E does not hold (the bytes call for 0xF22F)",
        "  Stadium block (0x1FFDF8): does not hold (1 of 256 half-bank sums, the CRC)"}},
      {"header changed",
       header,
       {"  header (0x14D):           0x4B does not hold (the bytes call for 0x4A)",
        "  global (0x14E):           0xF22E does not hold (the bytes call for 0xF22F)",
        "  Stadium block (0x1FFDF8): does not hold (2 of 256 half-bank sums, the CRC)"}},
      {"no Stadium block in half the size",
       Bytes(gold.begin(), gold.begin() + 0x100000),
       {"  header (0x14D):           0x4B holds",
        "  global (0x14E):           0xF22E does not hold (the bytes call for 0x5383)",
        "  Stadium block (0x1FFDF8): none"}},
      {"no header", Bytes(0x100, 0), {"  none: the image ends before its header"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChecksumLines(c.image), c.lines) << c.what;
  }
}

}  // namespace
}  // namespace gsedit::testing
