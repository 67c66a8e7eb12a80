// The Pokedex entry editor: the scan, the six-line grid with its cursor, the
// questions, and writes that keep the entry's layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "editors/editors.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text/code_table.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::Cat;
using fixture::GameText;

constexpr std::size_t kScanStart = fixture::kPokedexOffset;
const char* const kPrompt = "Enter pokedex number (enter nothing to cancel):";
constexpr std::uint8_t kNormal = 0x07;
constexpr std::uint8_t kCursor = 0x70;

const fixture::RomFacts& Facts() { return fixture::SyntheticRomFacts(); }

std::string Shown(const Bytes& bytes) {
  const CodeTable table = BuildCodeToText();
  std::string out;
  for (std::uint8_t b : bytes) out += table[b];
  return out;
}

// One entry as stored: kind, 0x50, four measure bytes, then the pages.
Bytes Entry(const std::vector<Bytes>& page1, const std::vector<Bytes>& page2) {
  Bytes out = Cat(GameText("KIND"), {0x50, 0x11, 0x22, 0x33, 0x44});
  for (const auto* page : {&page1, &page2}) {
    for (std::size_t i = 0; i < page->size(); ++i) {
      out = Cat(out, (*page)[i]);
      out.push_back(i + 1 == page->size() ? 0x50 : 0x4E);
    }
  }
  return out;
}

// An image of the game's size holding only the given entries from the scan start.
Bytes DexImage(const std::vector<Bytes>& entries, std::size_t tail = 16) {
  Bytes image(kScanStart, 0);
  for (const Bytes& e : entries) image = Cat(image, e);
  image.resize(std::max<std::size_t>(image.size() + tail, 0x200000), 0);
  PutGoldTitle(image);
  return image;
}

std::vector<std::size_t> Unexpected(const Scenario& s, const Bytes& now,
                                    std::vector<ByteRange> allowed) {
  allowed.push_back(kCreditPatchRange);
  return OutsideRanges(DiffOffsets(s.original(), now), allowed);
}

TEST(PokedexEditorTest, ShowsTheEntryOnSixRowsWithTheCursorOnTheFirstCell) {
  const fixture::PokedexEntry& e = Facts().pokedex[3];
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("2")
      .Mark("prompt")
      .Line("3")
      .Mark("grid")
      .Key(keys::kEnter)
      .Mark("question")
      .Key("n")
      .Mark("again")
      .Line("");
  ASSERT_TRUE(RunToQuit(s));

  EXPECT_EQ(s.host.At("prompt").Trimmed(1), kPrompt);
  const Snapshot& grid = s.host.At("grid");
  for (int r = 1; r <= 6; ++r)
    EXPECT_EQ(grid.Trimmed(r), Shown(e.lines[static_cast<std::size_t>(r - 1)])) << r;
  EXPECT_EQ(grid.Trimmed(7), "");
  EXPECT_EQ(grid.Trimmed(8),
            "Use arrow keys to navigate, use letter keys, space, . , and - to write.");
  EXPECT_EQ(grid.Trimmed(9), "When you have finished, press the Enter key.");
  EXPECT_EQ(grid.Attr(1, 1), kCursor);
  EXPECT_EQ(grid.Attr(1, 2), kNormal);
  EXPECT_EQ(grid.Attr(2, 1), kNormal);

  const Snapshot& q = s.host.At("question");
  EXPECT_EQ(q.Trimmed(8), "Are you sure you would like to change the pokedex???");
  EXPECT_EQ(q.Trimmed(9), "");
  EXPECT_EQ(q.Trimmed(10), "");
  EXPECT_EQ(q.Trimmed(1), Shown(e.lines[0]));
  EXPECT_EQ(s.host.At("again").Trimmed(1), kPrompt);
  EXPECT_EQ(s.host.At("again").Trimmed(2), "");
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

TEST(PokedexEditorTest, RefusedNumbersAndAnEmptyLine) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("2");
  for (const char* line : {"0", "252", "2.5", "abc", "-1"}) s.host.Line(line).Mark(line);
  s.host.Line("");
  ASSERT_TRUE(RunToQuit(s));
  for (const char* line : {"0", "252", "2.5", "abc", "-1"}) {
    EXPECT_EQ(s.host.At(line).Trimmed(1), kPrompt) << line;
    EXPECT_EQ(s.host.At(line).Trimmed(2), "") << line;
  }
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

TEST(PokedexEditorTest, TheCursorStaysOnTheGrid) {
  // Line 1 of six cells, line 2 of three, line 3 empty, lines 4 to 6 short.
  const Bytes image = DexImage({Entry({GameText("abcdef"), GameText("ghi"), {}},
                                      {GameText("jk"), GameText("l"), GameText("mn")})});
  Scenario s(image);
  s.host.Key("2").Line("1").Key(keys::kLeft).Key(keys::kUp).Mark("home");
  for (int i = 0; i < 9; ++i) s.host.Key(keys::kRight);
  s.host.Mark("end of line 1")
      .Key(keys::kDown)
      .Mark("end of line 2")
      .Key(keys::kDown)
      .Mark("empty line")
      .Type("Q")
      .Mark("typed on empty")
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Mark("line 6")
      .Key(keys::kUp)
      .Key(keys::kUp)
      .Key(keys::kUp)
      .Key(keys::kUp)
      .Key(keys::kBackspace)
      .Mark("back on line 2")
      .Type("XYZW")
      .Mark("last cell")
      .Key(keys::kEnter)
      .Key("Y")
      .Line("");
  ASSERT_TRUE(RunToQuit(s));

  auto cursor_at = [&](const char* mark, int row, int column) {
    const Snapshot& snap = s.host.At(mark);
    for (int r = 1; r <= 6; ++r) {
      for (int c = 1; c <= 6; ++c) {
        const bool here = r == row && c == column;
        EXPECT_EQ(snap.Attr(r, c) == kCursor, here) << mark << " at " << r << "," << c;
      }
    }
  };
  cursor_at("home", 1, 1);
  cursor_at("end of line 1", 1, 6);
  cursor_at("end of line 2", 2, 3);
  cursor_at("empty line", 0, 0);  // no cell shows the cursor
  cursor_at("typed on empty", 0, 0);
  EXPECT_EQ(s.host.At("typed on empty").Trimmed(3), "");
  cursor_at("line 6", 6, 1);
  cursor_at("back on line 2", 2, 1);  // Backspace moves left and removes nothing
  EXPECT_EQ(s.host.At("back on line 2").Trimmed(2), "ghi");
  // Typing into the last cell replaces it and the cursor stays there.
  EXPECT_EQ(s.host.At("last cell").Trimmed(2), "XYW");
  cursor_at("last cell", 2, 3);

  const Bytes now = s.Bytes();
  const std::size_t line2 = kScanStart + 4 + 1 + 4 + 6 + 1;
  EXPECT_EQ(Bytes(now.begin() + line2, now.begin() + line2 + 4), (Bytes{0x97, 0x98, 0x96, 0x4E}));
  EXPECT_TRUE(Unexpected(s, now, {{line2, line2 + 2}}).empty());
}

TEST(PokedexEditorTest, YesWritesTheLinesInPlaceAndNoWritesNothing) {
  const fixture::PokedexEntry& e = Facts().pokedex[10];
  for (const char* answer : {"y", "N"}) {
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key("2")
        .Line("10")
        .Key(keys::kDown)
        .Key(keys::kRight)
        .Type("Zz-")
        .Key(keys::kDown)
        .Key(keys::kDown)
        .Key(keys::kDown)
        .Key(keys::kDown)
        .Type(" .,")
        .Key(keys::kEnter)
        .Key("x")
        .Key(answer)
        .Mark("prompt")
        .Line("");
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("prompt").Trimmed(1), kPrompt);
    const Bytes now = s.Bytes();
    if (answer[0] == 'N') {
      EXPECT_TRUE(Unexpected(s, now, {}).empty());
      continue;
    }
    // Line 2 from its second cell; the cursor keeps its column down to line 6.
    std::size_t line2 = e.text + e.lines[0].size() + 1;
    std::size_t line6 = line2;
    for (int i = 1; i < 5; ++i) line6 += e.lines[static_cast<std::size_t>(i)].size() + 1;
    EXPECT_EQ(Bytes(now.begin() + line2 + 1, now.begin() + line2 + 4), (Bytes{0x99, 0xB9, 0xE3}));
    EXPECT_EQ(Bytes(now.begin() + line6 + 4, now.begin() + line6 + 7), (Bytes{0x7F, 0xE8, 0xF4}));
    EXPECT_TRUE(Unexpected(s, now, {{line2 + 1, line2 + 3}, {line6 + 4, line6 + 6}}).empty());
  }
}

TEST(PokedexEditorTest, AFourLinePageKeepsItsLayout) {
  const fixture::PokedexEntry& e = Facts().pokedex[157];
  ASSERT_EQ(e.page1_lines, 4u);
  ASSERT_TRUE(e.lines[3].empty());
  Scenario s(fixture::BuildSyntheticRom());
  // Line 4 is the empty one: keys there do nothing. Line 6 is page 2's second.
  s.host.Key("2")
      .Line("157")
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Type("Q")
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Mark("grid")
      .Type("W")
      .Key(keys::kEnter)
      .Key("Y")
      .Line("");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("grid").Trimmed(4), "");
  EXPECT_EQ(s.host.At("grid").Trimmed(5), Shown(e.lines[4]));
  std::size_t line6 = e.text;
  for (int i = 0; i < 5; ++i) line6 += e.lines[static_cast<std::size_t>(i)].size() + 1;
  const Bytes now = s.Bytes();
  EXPECT_EQ(now[line6], 0x96);
  EXPECT_TRUE(Unexpected(s, now, {{line6, line6}}).empty());
}

TEST(PokedexEditorTest, UntouchedCellsKeepTheirCodes) {
  // A digit, "!", the contraction codes and a 0x4F blank in the first entry
  // of a visit: all stay as stored around the typed key.
  const Bytes line1{0xA0, 0xF6, 0xE7, 0xA2, 0xD4, 0x4F, 0xD5, 0xA1};
  Scenario s(DexImage({Entry({line1, GameText("b"), GameText("c")},
                             {GameText("d"), GameText("e"), GameText("f")})}));
  s.host.Key("2")
      .Line("1")
      .Mark("grid")
      .Key(keys::kRight)
      .Key(keys::kRight)
      .Key(keys::kRight)
      .Type("x")
      .Key(keys::kEnter)
      .Key("Y")
      .Line("");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("grid").Trimmed(1), "a0!c's 'tb");
  const Bytes now = s.Bytes();
  const std::size_t text = kScanStart + 9;
  EXPECT_EQ(Bytes(now.begin() + text, now.begin() + text + 9),
            (Bytes{0xA0, 0xF6, 0xE7, 0xB7, 0xD4, 0x4F, 0xD5, 0xA1, 0x4E}));
  EXPECT_TRUE(Unexpected(s, now, {{text + 3, text + 3}}).empty());
}

// The synthetic entries hold, as the games' do, digits, "!", the apostrophe,
// the contractions "'s" and "'t" and POKe: each entry's second line begins
// with one of them.
TEST(PokedexEditorTest, ShowsTheGamesCharacters) {
  const std::vector<std::pair<int, std::string>> cases{
      {3, "POK\x82MON "}, {10, "0123 "},  {17, "Wow! "}, {24, "foe's "},
      {31, "It's "},      {38, "can't "}, {45, "4567 "}, {52, "89 ft "},
  };
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("2");
  for (const auto& [number, start] : cases) {
    s.host.Line(std::to_string(number)).Mark(std::to_string(number)).Key(keys::kEnter).Key("N");
  }
  s.host.Line("");
  ASSERT_TRUE(RunToQuit(s));
  for (const auto& [number, start] : cases) {
    EXPECT_EQ(s.host.At(std::to_string(number)).Row(2).substr(0, start.size()), start) << number;
  }
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

// Typed digits, marks, the signs (as typed characters and as two-key forms)
// replace cells with the games' codes; the line keeps its length.
TEST(PokedexEditorTest, TypedCharactersWriteTheGamesCodes) {
  const Bytes image =
      DexImage({Entry({GameText("abcdefghijklmnopqrstu"), GameText("b"), GameText("c")},
                      {GameText("d"), GameText("e"), GameText("f")})});
  Scenario s(image);
  s.host.Key("2").Line("1").Type("80 !?'():;[]/&").Key("\x0B").Type("^f\x82^y^m");
  s.host.Mark("grid").Key(keys::kEnter).Key("Y").Line("");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("grid").Trimmed(1), "80 !?'():;[]/&\x0B\x0C\x82\x9D\x0Btu");
  const Bytes now = s.Bytes();
  const std::size_t text = kScanStart + 9;
  EXPECT_EQ(Bytes(now.begin() + text, now.begin() + text + 22),
            (Bytes{0xFE, 0xF6, 0x7F, 0xE7, 0xE6, 0xE0, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E,
                   0x9F, 0xF3, 0xE9, 0xEF, 0xF5, 0xEA, 0xF0, 0xEF, 0xB3, 0xB4, 0x4E}));
  EXPECT_TRUE(Unexpected(s, now, {{text, text + 18}}).empty());
}

TEST(PokedexEditorTest, ALineThatWouldChangeItsLengthIsNotWritten) {
  // Entry 1: 0x51 shows as two line ends; overwriting one leaves the other,
  // which needs a byte of its own. Entry 2, read after the first edit screen
  // of the visit, holds a 0x4F that now shows as nothing.
  const Bytes image = DexImage({
      Entry({{0x51, 0x80, 0x81}, GameText("b"), GameText("c")},
            {GameText("d"), GameText("e"), GameText("f")}),
      Entry({{0x80, 0x81, 0x4F, 0x82, 0x83}, GameText("b"), GameText("c")},
            {GameText("d"), GameText("e"), GameText("f")}),
  });
  Scenario s(image);
  s.host.Key("2")
      .Line("1")
      .Type("Q")
      .Key(keys::kEnter)
      .Key("Y")
      .Mark("refused 1")
      .Key(" ")
      .Line("2")
      .Mark("grid 2")
      .Key(keys::kEnter)
      .Key("Y")
      .Line("2")
      .Key(keys::kRight)
      .Type("Q")
      .Key(keys::kEnter)
      .Key("Y")
      .Mark("refused 2")
      .Key(" ")
      .Mark("prompt")
      .Line("");
  ASSERT_TRUE(RunToQuit(s));
  for (const char* mark : {"refused 1", "refused 2"}) {
    const Snapshot& snap = s.host.At(mark);
    EXPECT_EQ(snap.Trimmed(8), "Are you sure you would like to change the pokedex???Y") << mark;
    EXPECT_EQ(snap.Trimmed(9),
              "Line 1 would not fit in its stored place; the entry was left as it is.");
    EXPECT_EQ(snap.Trimmed(10), "Nothing has been written. Press any key.");
  }
  EXPECT_EQ(s.host.At("grid 2").Trimmed(1), "ABCD");
  EXPECT_EQ(s.host.At("prompt").Trimmed(1), kPrompt);
  EXPECT_TRUE(s.UnexpectedChanges().empty());  // the untouched second entry came back as stored
}

TEST(PokedexEditorTest, TheScanStopsAtTheEndOfTheFile) {
  // Only the first bank: 64 entries, then the file ends.
  fixture::RomSpec spec;
  spec.size = 0x1A4000;
  Scenario s(fixture::BuildSyntheticRom(spec));
  s.host.Key("Y").Key(" ");  // a file shorter than the game's image gets the warning
  s.host.Key("2")
      .Line("65")
      .Mark("message")
      .Key("k")
      .Mark("prompt")
      .Line("64")
      .Mark("found")
      .Key(keys::kEnter)
      .Key("n")
      .Line("");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("message").Trimmed(1), "Please wait while the rom is searched...");
  EXPECT_EQ(s.host.At("message").Trimmed(2), "The rom ends before entry 65 is found.");
  EXPECT_EQ(s.host.At("message").Trimmed(3), "Nothing has been written. Press any key.");
  EXPECT_EQ(s.host.At("prompt").Trimmed(1), kPrompt);
  EXPECT_EQ(s.host.At("found").Trimmed(1), Shown(Facts().pokedex[64].lines[0]));
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

TEST(PokedexEditorTest, LongLinesAndManyLines) {
  // Line 1 runs past the 80 columns; page 2 holds nine lines.
  const Bytes long_line(100, 0xA0);
  std::vector<Bytes> page2;
  for (int i = 0; i < 9; ++i) page2.push_back(GameText(std::string(1, static_cast<char>('p' + i))));
  Scenario s(DexImage({Entry({long_line, GameText("b"), GameText("c")}, page2)}));
  s.host.Key("2").Line("1");
  for (int i = 0; i < 99; ++i) s.host.Key(keys::kRight);
  s.host.Mark("right edge")
      .Type("ZY")
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Type("W")
      .Key(keys::kEnter)
      .Key("Y")
      .Line("");
  ASSERT_TRUE(RunToQuit(s));
  const Snapshot& edge = s.host.At("right edge");
  EXPECT_EQ(edge.Row(1), std::string(80, 'a'));
  EXPECT_EQ(edge.Trimmed(2), "b");
  EXPECT_EQ(edge.Attr(1, 80), kCursor);
  EXPECT_EQ(edge.Trimmed(6), "r");
  const Bytes now = s.Bytes();
  const std::size_t text = kScanStart + 9;
  EXPECT_EQ(now[text + 79], 0x98);  // "Y" replaced the "Z" typed into column 80
  const std::size_t line6 = text + 101 + 2 + 2 + 2 + 2;
  EXPECT_EQ(now[line6], 0x96);
  EXPECT_TRUE(Unexpected(s, now, {{text + 79, text + 79}, {line6, line6}}).empty());
}

// Each editor changes the decode table for its visit only: 0x4E shows as
// nothing in the item editor, 0x4F as "#" in the name editor and as nothing in
// the Pokedex editor after its first edit screen. Every menu entry restores it.
TEST(PokedexEditorTest, EachVisitStartsFromTheBuiltTable) {
  Bytes image = fixture::BuildSyntheticRom();
  const fixture::PokedexEntry& e = Facts().pokedex[1];
  const auto blank = std::find(e.lines[0].begin(), e.lines[0].end(), 0x7F);
  ASSERT_NE(blank, e.lines[0].end());
  const std::size_t alt_blank = e.text + static_cast<std::size_t>(blank - e.lines[0].begin());
  image[alt_blank] = 0x4F;
  const Bytes harblin{0x87, 0x80, 0x91, 0x4F, 0x81, 0x8B, 0x88, 0x8D, 0x50, 0x50};  // "HAR BLIN"
  std::copy(
      harblin.begin(), harblin.end(),
      image.begin() + fixture::kPokemonNamesOffset + 5 * fixture::kPokemonNameLength);  // Pokemon 6
  Scenario s(image);
  auto& h = s.host;
  h.Key("3").Idle(1).Key(keys::kSpace).Key(keys::kEnter).Key("N").Mark("menu 1");
  h.Key("1").Line("6").Mark("name 6").Key("Y").Key(keys::kEnter).Key("N").Mark("menu 2");
  h.Key("2").Line("1").Mark("entry 1").Key(keys::kEnter).Key("N");
  h.Line("1").Mark("entry 1 again").Key(keys::kEnter).Key("N").Line("").Mark("menu 3");
  h.Key("1").Line("6").Mark("name 6 again").Key("N");
  h.Key("2").Line("1").Mark("entry 1 in a new visit").Key(keys::kEnter).Key("N").Line("");
  ASSERT_TRUE(RunToQuit(s));

  for (const char* menu : {"menu 1", "menu 2", "menu 3"})
    EXPECT_TRUE(ShowsMainMenu(s.host.At(menu))) << menu;
  const std::string line1 = Shown(e.lines[0]);
  for (const char* mark : {"entry 1", "entry 1 in a new visit"}) {
    const Snapshot& entry = s.host.At(mark);
    EXPECT_EQ(entry.Trimmed(1), line1) << mark;  // 0x4F shows as a blank
    for (int r = 2; r <= 6; ++r)
      EXPECT_EQ(entry.Trimmed(r), Shown(e.lines[static_cast<std::size_t>(r - 1)])) << mark;
  }
  std::string shorter = line1;
  shorter.erase(static_cast<std::size_t>(blank - e.lines[0].begin()), 1);
  EXPECT_EQ(s.host.At("entry 1 again").Trimmed(1), shorter);
  for (const char* mark : {"name 6", "name 6 again"}) {
    EXPECT_EQ(s.host.At(mark).Trimmed(2), "Pok\x82mon number 6 has been detected as HAR BLIN")
        << mark;
  }
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

}  // namespace
}  // namespace gsedit::testing
