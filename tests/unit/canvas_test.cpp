/*
 * Draws on the pixel canvas through Console calls and reads the result back through Canvas. The
 * fixture tests enter canvas mode first, giving the drawing page and then the shown page. Where
 * stray writes matter, a test fills the page with a pattern, copies it, performs one operation and
 * compares pixels inside and outside the target area with the expected value or the copy. Text is
 * checked by turning an 8 x 8 cell back into row bits and comparing these with CanvasFont. Pixel
 * coordinates count from 0, text rows and columns from 1.
 */
#include "console/canvas.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "core/exit.h"
#include "support/scripted_host.h"

namespace gsedit {
namespace {

using testing::ScriptedHost;

// GoogleTest builds a new fixture for each test, so no pixels or colours carry over. The host is
// declared before the console because members are constructed in that order and the console is
// built from it.
struct CanvasTest : ::testing::Test {
  ScriptedHost host;
  Console console{host};

  const Canvas& canvas() const { return console.canvas(); }
  // Reads the drawing page, which differs from the shown page after a call such as
  // EnterCanvasMode(1, 0).
  std::uint8_t Pixel(int x, int y) const { return canvas().pixel(canvas().drawing_page(), x, y); }

  // A page where neighbouring pixels differ, so a stray write shows.
  void FillPattern(int attribute_base) {
    for (int y = 0; y < kCanvasHeight; ++y) {
      // One step right adds 1 and one step down adds 3, modulo 16, so a shift by one pixel either
      // way is noticed.
      for (int x = 0; x < kCanvasWidth; ++x)
        console.PlotPixel(x, y, (attribute_base + x + 3 * y) % 16);
    }
  }
};

TEST_F(CanvasTest, DrawBoxChangesOnlyTheFortyFourBorderPixels) {
  console.EnterCanvasMode(0, 0);
  FillPattern(1);
  // Must be a copy, not a reference: page 0 is about to be drawn on.
  const CanvasPage before = canvas().page(0);
  console.DrawBox(258, 123, 269, 134, 15);
  int border = 0;
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      // Both corners belong to the box, so it is 12 x 12 and its outline has 4 * 12 - 4 = 44
      // pixels.
      const bool on_border = x >= 258 && x <= 269 && y >= 123 && y <= 134 &&
                             (x == 258 || x == 269 || y == 123 || y == 134);
      // Pages are stored row by row: pixel (258, 123) lies at 123 * kCanvasWidth + 258.
      const std::uint8_t was = before[y * kCanvasWidth + x];
      if (on_border) {
        ++border;
        EXPECT_EQ(Pixel(x, y), 15) << x << "," << y;
      } else {
        EXPECT_EQ(Pixel(x, y), was) << x << "," << y;
      }
    }
  }
  // Counts the coordinates the condition above selected, which guards the test against a wrong
  // condition.
  EXPECT_EQ(border, 44);
}

TEST_F(CanvasTest, DrawBoxTakesItsCornersInEitherOrder) {
  console.EnterCanvasMode(0, 0);
  console.DrawBox(269, 134, 258, 123, 4);
  const CanvasPage reversed = canvas().page(0);
  // Without the clear, the first box would still be there and the comparison could pass with
  // nothing drawn.
  console.ClearScreen();
  console.DrawBox(258, 123, 269, 134, 4);
  EXPECT_EQ(canvas().page(0), reversed);
}

TEST_F(CanvasTest, CapturedBlockDrawnElsewhereReproducesItsPixelsAndNothingAround) {
  console.EnterCanvasMode(0, 0);
  FillPattern(0);
  // Source: 8 x 8 pixels at (1, 1), every attribute present.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) console.PlotPixel(1 + x, 1 + y, (x * 8 + y * 5) % 16);
  }
  // Both corners are included: columns 1 to 8 and rows 1 to 8.
  const BlockImage image = console.CaptureBlock(1, 1, 8, 8);
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 8);
  ASSERT_EQ(image.pixels.size(), 64u);

  // Copied after the capture, so it contains the source block, which must survive the drawing too.
  const CanvasPage before = canvas().page(0);
  console.DrawBlock(272, 16, image);
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      const bool inside = x >= 272 && x < 280 && y >= 16 && y < 24;
      // Inside, the source formula is taken relative to the new corner: (273, 17) is source pixel
      // (1, 1), so 8 + 5 = 13.
      const std::uint8_t want = inside
                                    ? static_cast<std::uint8_t>(((x - 272) * 8 + (y - 16) * 5) % 16)
                                    : before[y * kCanvasWidth + x];
      EXPECT_EQ(Pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(CanvasTest, DrawBlockIsOpaqueAndClipsAtTheCanvasEdge) {
  console.EnterCanvasMode(0, 0);
  // Has to be captured before FillPattern, while the page is still blank.
  const BlockImage zeros = console.CaptureBlock(0, 0, 7, 7);  // a blank page: all attribute 0
  FillPattern(5);
  console.DrawBlock(316, 196, zeros);  // only a 4 x 4 corner lies on the canvas
  for (int y = 192; y < kCanvasHeight; ++y) {
    for (int x = 312; x < kCanvasWidth; ++x) {
      if (x >= 316 && y >= 196) {
        // Attribute 0 overwrites the pattern, so it is not treated as transparent.
        EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
      } else {
        EXPECT_EQ(Pixel(x, y), (5 + x + 3 * y) % 16) << x << "," << y;
      }
    }
  }
}

TEST_F(CanvasTest, RemapColorChangesWhatAnAttributeShowsAndBack) {
  console.EnterCanvasMode(0, 0);
  console.PlotPixel(10, 10, 4);
  console.PlotPixel(11, 10, 12);
  console.RemapColor(4, 12);
  EXPECT_EQ(canvas().ShownColour(10, 10), 12);
  EXPECT_EQ(canvas().pixel(0, 10, 10), 4);  // the pixel keeps its attribute
  // Mapping an attribute to itself undoes an earlier remap.
  console.RemapColor(4, 4);
  EXPECT_EQ(canvas().ShownColour(10, 10), 4);
  EXPECT_EQ(canvas().ShownColour(11, 10), 12);
  for (int a = 0; a < 16; ++a) EXPECT_EQ(canvas().palette()[a], a);
}

TEST_F(CanvasTest, EnteringCanvasModeResetsPaletteAndColours) {
  console.EnterCanvasMode(0, 0);
  console.RemapColor(4, 12);
  console.SetColor(9, 3);
  // Already in canvas mode, so this is a page change; it still resets the palette and both
  // colours.
  console.EnterCanvasMode(1, 0);
  EXPECT_EQ(canvas().palette()[4], 4);
  EXPECT_EQ(console.foreground(), 15);
  EXPECT_EQ(console.background(), 0);
}

TEST_F(CanvasTest, DrawingGoesToTheDrawingPageWhileTheShownPageStays) {
  console.EnterCanvasMode(0, 0);
  console.PlotPixel(5, 6, 9);
  console.EnterCanvasMode(1, 0);
  EXPECT_EQ(canvas().drawing_page(), 1);
  EXPECT_EQ(canvas().shown_page(), 0);
  // Clears page 1 only: the pixel at (5, 6) on page 0 has to survive for the count below.
  console.ClearScreen();
  console.PlotPixel(100, 50, 7);
  console.DrawBox(0, 0, 9, 9, 8);
  console.MoveCursor(3, 3);
  console.PrintText("X");
  EXPECT_EQ(canvas().pixel(1, 100, 50), 7);
  EXPECT_EQ(canvas().pixel(1, 0, 0), 8);

  // The shown page still holds only the one pixel drawn before.
  const CanvasPage& shown = canvas().shown();
  int set = 0;
  // Adds 1 for each pixel that is not 0.
  for (std::uint8_t p : shown) set += p != 0;
  EXPECT_EQ(set, 1);
  EXPECT_EQ(canvas().pixel(0, 5, 6), 9);
  // ShownColour looks at the shown page, so the 7 plotted here on page 1 does not appear.
  EXPECT_EQ(canvas().ShownColour(100, 50), 0);

  // Capture reads the drawing page.
  const BlockImage block = console.CaptureBlock(100, 50, 100, 50);
  EXPECT_EQ(block.pixels.at(0), 7);
}

TEST_F(CanvasTest, EnteringCanvasModeFromTextModeStartsFromBlankPages) {
  console.EnterCanvasMode(1, 0);
  console.PlotPixel(3, 3, 7);
  console.EnterCanvasMode(0, 0);  // a page change keeps what the pages hold
  EXPECT_EQ(canvas().pixel(1, 3, 3), 7);
  console.PlotPixel(4, 4, 8);
  // Leaving for text mode is what makes the next entry blank both pages, unlike the page change
  // above.
  console.EnterTextMode();
  console.EnterCanvasMode(1, 0);
  for (int page = 0; page < 2; ++page) {
    for (std::uint8_t p : canvas().page(page)) ASSERT_EQ(p, 0) << "page " << page;
  }
}

// Pixel rows of text cell (row, column), as bits: 1 where the foreground is.
std::array<std::uint8_t, 8> CellBits(const Canvas& canvas, int row, int column, int foreground) {
  std::array<std::uint8_t, 8> bits{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Rows and columns count from 1: cell (15, 30) starts at pixel x = 8 * 29 = 232, y = 8 * 14
      // = 112.
      if (canvas.pixel(canvas.drawing_page(), 8 * (column - 1) + x, 8 * (row - 1) + y) ==
          foreground) {
        // The leftmost pixel goes to bit 7, the layout of the font rows it is compared with.
        bits[y] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
  }
  return bits;
}

TEST_F(CanvasTest, TextLandsInItsEightByEightCellInTheCurrentColours) {
  console.EnterCanvasMode(0, 0);
  FillPattern(0);
  const CanvasPage before = canvas().page(0);
  // Only the foreground is given, so the background stays the 0 set on entering canvas mode.
  console.SetColor(9);
  console.MoveCursor(15, 30);
  console.PrintText("Sel");
  const Font8x8& font = CanvasFont();
  EXPECT_EQ(CellBits(canvas(), 15, 30, 9), font.rows['S']);
  EXPECT_EQ(CellBits(canvas(), 15, 31, 9), font.rows['e']);
  EXPECT_EQ(CellBits(canvas(), 15, 32, 9), font.rows['l']);
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      // Three cells of 8 pixels from x = 232 end before 256.
      const bool in_text = y >= 112 && y < 120 && x >= 232 && x < 256;
      if (in_text) {
        EXPECT_TRUE(Pixel(x, y) == 9 || Pixel(x, y) == 0) << x << "," << y;  // on background 0
      } else {
        EXPECT_EQ(Pixel(x, y), before[y * kCanvasWidth + x]) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(console.cursor_row(), 15);
  EXPECT_EQ(console.cursor_column(), 33);
}

TEST_F(CanvasTest, TextGridIsFortyColumnsAndRow24Scrolls) {
  console.EnterCanvasMode(0, 0);
  console.MoveCursor(1, 40);
  console.PrintText("A");
  EXPECT_EQ(CellBits(canvas(), 1, 40, 15), CanvasFont().rows['A']);
  EXPECT_THROW(console.MoveCursor(1, 41), ProgramExit);

  console.MoveCursor(24, 1);
  console.PrintText("B");  // no line end: nothing scrolls
  console.MoveCursor(25, 1);
  console.PrintText("Z");
  EXPECT_EQ(CellBits(canvas(), 24, 1, 15), CanvasFont().rows['B']);
  console.MoveCursor(24, 2);
  // Column 2 follows the B already on row 24, so both letters must move up to row 23 together,
  // while the Z on row 25 stays.
  console.PrintLine("C");  // a line end on row 24 scrolls rows 1 to 24
  EXPECT_EQ(CellBits(canvas(), 23, 1, 15), CanvasFont().rows['B']);
  EXPECT_EQ(CellBits(canvas(), 23, 2, 15), CanvasFont().rows['C']);
  EXPECT_EQ(CellBits(canvas(), 24, 1, 15), (std::array<std::uint8_t, 8>{}));
  EXPECT_EQ(CellBits(canvas(), 25, 1, 15), CanvasFont().rows['Z']);
}

TEST(CanvasFontTest, HoldsTheCodePage437GlyphsTheCanvasPrints) {
  const Font8x8& font = CanvasFont();
  const std::array<std::uint8_t, 8> blank{};
  for (int c = 0x21; c <= 0x7E; ++c) {
    EXPECT_TRUE(font.present[c]) << c;
    EXPECT_NE(font.rows[c], blank) << c;
  }
  // A blank glyph still counts as present; blank rows alone do not mean the font lacks it.
  for (int c : {0x00, 0x20, 0xFF}) {
    EXPECT_TRUE(font.present[c]) << c;
    EXPECT_EQ(font.rows[c], blank) << c;
  }
  // Code page 437 order, not Latin-1: 0x82 is e acute, 0xDB the full block.
  EXPECT_TRUE(font.present[0x82]);
  EXPECT_NE(font.rows[0x82], font.rows['e']);
  EXPECT_EQ(font.rows[0xDB],
            (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_NE(font.rows['A'], font.rows['B']);
}

TEST_F(CanvasTest, AGlyphTheFontLacksShowsAVisiblePlaceholder) {
  const Font8x8& font = CanvasFont();
  int missing = -1;
  for (int c = 0; c < 256 && missing < 0; ++c) {
    if (!font.present[c]) missing = c;
  }
  if (missing < 0) GTEST_SKIP() << "the font has every glyph";
  console.EnterCanvasMode(0, 0);
  console.PrintText(std::string(1, static_cast<char>(missing)));
  int lit = 0;
  // Entering canvas mode leaves the cursor at cell (1, 1) and the foreground at 15, so that cell
  // is the one to count lit pixels in.
  for (std::uint8_t row : CellBits(canvas(), 1, 1, 15)) lit += __builtin_popcount(row);
  EXPECT_GT(lit, 8);
}

}  // namespace
}  // namespace gsedit
