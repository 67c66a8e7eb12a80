// The picture view, opened with P from the evolution editor: the canvas
// against a golden picture, Left/Right and Unown's letters, a picture that
// cannot be read, Esc back to the editor; nothing is written.

#include "editors/picture_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/canvas.h"
#include "core/exit.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit {
namespace {

using testing::Scenario;

// The shown page, one hex digit (the colour shown) per pixel, a line per row.
std::string PageText(const Canvas& canvas) {
  std::string text;
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x)
      text.push_back("0123456789ABCDEF"[canvas.ShownColour(x, y)]);
    text.push_back('\n');
  }
  return text;
}

// Text row `row` (1 to 25) of the canvas: each cell whose pixels are the
// font's glyph of a printable character (in any two colours) as that
// character, others as a blank.
std::string CanvasRow(const Canvas& canvas, int row) {
  std::string text;
  const Font8x8& font = CanvasFont();
  for (int col = 0; col < kCanvasTextCols; ++col) {
    const int x0 = 8 * col, y0 = 8 * (row - 1);
    const int first = canvas.ShownColour(x0, y0);
    char shown = ' ';
    for (int c = 0x21; c < 0x7F && shown == ' '; ++c) {
      // The first pixel may be ink or background.
      bool same = true, inverse = true;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const bool ink = font.rows[c][y] >> (7 - x) & 1;
          const bool other = canvas.ShownColour(x0 + x, y0 + y) != first;
          same = same && ink == other;
          inverse = inverse && ink != other;
        }
      }
      if (same || inverse) shown = static_cast<char>(c);
    }
    text.push_back(shown);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class PictureRun : public Scenario {
 public:
  explicit PictureRun(fixture::Bytes image = fixture::BuildSyntheticRom())
      : Scenario(std::move(image)) {}
  // Into the evolution editor, on to Pokemon `species`, and P.
  PictureRun& Open(int species) {
    host.Key("7");
    for (int n = 1; n < species; ++n) host.Key(keys::kRight);
    host.Key("p");
    return *this;
  }
  const Canvas& canvas() const { return console.canvas(); }
};

TEST(PictureView, CanvasMatchesTheGoldenPicture) {
  PictureRun run;
  run.Open(2);
  EXPECT_EQ(run.Run(), -1);  // the script ends in the view
  ASSERT_EQ(run.console.mode(), ScreenMode::kCanvas);
  const std::string shown = PageText(run.canvas());
  const auto golden = std::filesystem::path(__FILE__).parent_path() / "golden" / "picture_view.txt";
  if (std::getenv("GSEDIT_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden) << shown;
    GTEST_SKIP() << "wrote " << golden;
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in) << "missing " << golden << " (GSEDIT_UPDATE_GOLDEN=1 writes it)";
  std::stringstream want;
  want << in.rdbuf();
  std::istringstream want_rows(want.str()), shown_rows(shown);
  std::string a, b;
  for (int y = 0; y < kCanvasHeight; ++y) {
    std::getline(want_rows, a);
    std::getline(shown_rows, b);
    ASSERT_EQ(b, a) << "pixel row " << y;
  }
}

TEST(PictureView, TextAndColours) {
  PictureRun run;
  run.Open(1);
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(CanvasRow(run.canvas(), 1), "No.001 BRAMBLIN");
  EXPECT_EQ(CanvasRow(run.canvas(), 19), "        Normal                Shiny");
  EXPECT_EQ(CanvasRow(run.canvas(), 22), "Left/Right: another Pokemon");
  EXPECT_EQ(CanvasRow(run.canvas(), 24), "Press escape to return");
  // Bulbasaur's colours 1 and 2, normal 08 18 29 and 42 73 94, shiny 7B CE FF
  // and B5 21 63: the nearest of the 16 are black, dark grey, light cyan and
  // magenta. The picture's white is bright white.
  const Canvas& c = run.canvas();
  EXPECT_EQ(c.ShownColour(8 + 2 * 20, 16 + 2 * 16 + 2 * 8), 0);   // normal, upper half
  EXPECT_EQ(c.ShownColour(8 + 2 * 20, 16 + 2 * 16 + 2 * 30), 8);  // normal, lower half
  EXPECT_EQ(c.ShownColour(240 + 8 + 20, 16 + 16 + 8), 11);        // shiny, upper half
  EXPECT_EQ(c.ShownColour(240 + 8 + 20, 16 + 16 + 30), 5);        // shiny, lower half
  EXPECT_EQ(c.ShownColour(8, 16), 15);
  // Where the terminal shows them, the palette's own colours.
  EXPECT_EQ(c.true_colours()[1], 0x081829);
  EXPECT_EQ(c.true_colours()[2], 0x427394);
  EXPECT_EQ(c.true_colours()[3], 0x7BCEFF);
  EXPECT_EQ(c.true_colours()[4], 0xB52163);
  EXPECT_EQ(c.true_colours()[15], -1);
}

TEST(PictureView, ArrowsStepAndEscReturnsToTheEditor) {
  PictureRun run;
  run.Open(250);
  run.host.Key(keys::kRight).Key(keys::kRight);
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(CanvasRow(run.canvas(), 1).substr(0, 7), "No.001 ");

  // Unown: its letters with Up and Down; Esc back to the editor, on the
  // Pokemon shown last.
  PictureRun unown;
  unown.Open(201);
  unown.host.Key(keys::kUp);
  EXPECT_EQ(unown.Run(), -1);
  EXPECT_EQ(CanvasRow(unown.canvas(), 23), "Up/Down: another letter");
  const std::string title = CanvasRow(unown.canvas(), 1);
  EXPECT_EQ(title.substr(title.size() - 2), " Z");

  PictureRun back;
  back.Open(5);
  back.host.Key(keys::kLeft).Key(keys::kEsc);
  EXPECT_EQ(back.Run(), -1);
  EXPECT_EQ(back.Screen().mode, ScreenMode::kText);
  EXPECT_EQ(back.Screen().Trimmed(1), "                                 EVOLUTION EDITOR");
  EXPECT_EQ(back.Screen().Trimmed(8).substr(0, 11), "POKEMON #4 ");

  // Nothing is written: through the view and out of the program.
  PictureRun quit;
  quit.Open(5);
  quit.host.Key(keys::kRight).Key(keys::kEsc).Key("q").Key("q");
  EXPECT_EQ(quit.Run(), kExitOk);
  EXPECT_TRUE(quit.UnexpectedChanges().empty());
}

// P at the name and starter editors' first question: the view, then the
// screen as it was and the question still waiting.
TEST(PictureView, FromTheNameAndStarterQuestions) {
  PictureRun names;
  names.host.Key("1").Line("5").Key("P");
  EXPECT_EQ(names.Run(), -1);
  EXPECT_EQ(CanvasRow(names.canvas(), 1).substr(0, 7), "No.005 ");
  PictureRun back;
  back.host.Key("1").Line("5");
  EXPECT_EQ(back.Run(), -1);
  const testing::Snapshot before = back.Screen();
  PictureRun names_back;
  names_back.host.Key("1").Line("5").Key("p").Key(keys::kRight).Key(keys::kEsc);
  EXPECT_EQ(names_back.Run(), -1);
  const testing::Snapshot after = names_back.Screen();
  EXPECT_EQ(after.mode, ScreenMode::kText);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(after.Row(row), before.Row(row)) << row;
  EXPECT_EQ(after.cursor_row, before.cursor_row);
  EXPECT_EQ(after.cursor_column, before.cursor_column);

  // The starters: the first ball's Pokemon (155), N then leaves as before.
  PictureRun starters;
  starters.host.Key("4").Key("p");
  EXPECT_EQ(starters.Run(), -1);
  EXPECT_EQ(CanvasRow(starters.canvas(), 1).substr(0, 7), "No.155 ");
  PictureRun leave;
  leave.host.Key("4").Key("P").Key(keys::kEsc).Key("N").Key("Q");
  EXPECT_EQ(leave.Run(), kExitOk);
  EXPECT_TRUE(leave.UnexpectedChanges().empty());
}

// P in the base stats editor: the view from its Pokemon, then the editor on
// the Pokemon shown last; nothing written.
TEST(PictureView, FromTheBaseStatsEditor) {
  PictureRun view;
  view.host.Key("8").Key(keys::kRight).Key("p");
  EXPECT_EQ(view.Run(), -1);
  EXPECT_EQ(CanvasRow(view.canvas(), 1).substr(0, 7), "No.002 ");
  PictureRun back;
  back.host.Key("8").Key("P").Key(keys::kRight).Key(keys::kRight).Key(keys::kEsc);
  EXPECT_EQ(back.Run(), -1);
  EXPECT_EQ(back.Screen().mode, ScreenMode::kText);
  EXPECT_EQ(back.Screen().Trimmed(3), "Number:  3");
  PictureRun quit;
  quit.host.Key("8").Key("P").Key(keys::kEsc).Key(keys::kEsc).Key("q");
  EXPECT_EQ(quit.Run(), kExitOk);
  EXPECT_TRUE(quit.UnexpectedChanges().empty());
}

TEST(PictureView, APictureThatCannotBeReadIsNamed) {
  fixture::Bytes image = fixture::BuildSyntheticRom();
  // Pokemon 3's front: a stream that copies from before its start.
  const fixture::Bytes bad{0x00, 0x01, 0x83, 0x85, 0xFF};
  std::copy(bad.begin(), bad.end(), image.begin() + 0x4B000);
  image[0x4800C] = 0x12;
  image[0x4800D] = 0x00;
  image[0x4800E] = 0x70;
  PictureRun run(image);
  run.Open(3);
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(CanvasRow(run.canvas(), 20), "front: the compressed picture copies fro");
  // The back is drawn as before.
  EXPECT_EQ(run.canvas().ShownColour(128 + 2 * 4, 40 + 2 * 21), 0);
  EXPECT_EQ(run.canvas().ShownColour(128 + 2 * 20, 40 + 2 * 21), 15);
}

}  // namespace
}  // namespace gsedit
