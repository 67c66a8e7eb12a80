/*
 * Checks that a Pokedex entry's two pages split into lines that carry their own file offsets, and
 * that edited lines are written back at those offsets only when each keeps its length.
 */
#include "rom/tables/pokedex_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Page 1 "AB*C" (0x4E breaks the line) at 0x10, page 2 "D*" at 0x15.
PokedexEntryBytes Entry() {
  PokedexEntryBytes entry;
  entry.page1 = {0x10, {0x80, 0x81, 0x4E, 0x82}, true};
  entry.page2 = {0x15, {0x83, 0x4E}, true};
  return entry;
}

TEST(PokedexEntriesTest, PagesBreakIntoLinesAtTheLineEndCode) {
  const std::vector<PokedexLine> lines = PokedexLines(Entry());
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<std::pair<long long, Bytes>> expected = {
      {0x10, {0x80, 0x81}}, {0x13, {0x82}}, {0x15, {0x83}}, {0x17, {}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[i].offset, expected[i].first) << "line " << i + 1;
    EXPECT_EQ(lines[i].bytes, expected[i].second) << "line " << i + 1;
  }
}

TEST(PokedexEntriesTest, LinesGoBackOverTheirOwnBytesOrNotAtAll) {
  TempDir dir;
  const std::string path = dir.File("dex.gbc");
  Bytes image(0x20, 0x00);
  // Must match Entry() byte for byte, with a 0x50 after each page at 0x14 and 0x17.
  const Bytes page{0x80, 0x81, 0x4E, 0x82, 0x50, 0x83, 0x4E, 0x50};
  std::copy(page.begin(), page.end(), image.begin() + 0x10);
  WriteFileBytes(path, image);
  RomFile rom;
  rom.Open(path);
  const std::vector<PokedexLine> lines = PokedexLines(Entry());

  // Line 2 one byte longer: refused, nothing written.
  EXPECT_EQ(WritePokedexLines(rom, lines, {{0x90, 0x91}, {0x92, 0x93}, {0x94}, {}}), 2);
  EXPECT_EQ(ReadFileBytes(path), image);

  EXPECT_EQ(WritePokedexLines(rom, lines, {{0x90, 0x91}, {0x92}, {0x94}, {}}), 0);
  Bytes expected = image;
  expected[0x10] = 0x90, expected[0x11] = 0x91, expected[0x13] = 0x92, expected[0x15] = 0x94;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

}  // namespace
}  // namespace gsedit
