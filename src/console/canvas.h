#pragma once
// The 320 x 200 pixel canvas: two pages of attributes, a palette, and the
// 40 x 25 text grid of 8 x 8 cells drawn with an 8 x 8 font.

#include <array>
#include <cstdint>
#include <vector>

namespace gsedit {

inline constexpr int kCanvasWidth = 320;
inline constexpr int kCanvasHeight = 200;
inline constexpr int kCanvasTextRows = 25;
inline constexpr int kCanvasTextCols = 40;

// Stored pixels of a rectangle of the canvas.
struct BlockImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, attributes 0 to 15
  bool operator==(const BlockImage&) const = default;
};

using CanvasPage = std::array<std::uint8_t, kCanvasWidth * kCanvasHeight>;

class Canvas {
 public:
  static constexpr std::array<int, 16> NoTrueColours() {
    std::array<int, 16> none{};
    none.fill(-1);
    return none;
  }

  Canvas();

  // Sets the canvas up anew: pages chosen, palette reset to attribute n
  // showing colour n.
  void Setup(int drawingPage, int shownPage);
  void ClearDrawingPage();
  void ClearPages() { pages_ = {}; }
  // Off-canvas coordinates are ignored.
  void Plot(int x, int y, int attribute);
  void Box(int x1, int y1, int x2, int y2, int attribute);
  BlockImage Capture(int x1, int y1, int x2, int y2) const;
  void Draw(int x, int y, const BlockImage& image);
  void Remap(int attribute, int colour) {
    palette_[attribute & 15] = static_cast<std::uint8_t>(colour & 15);
  }
  // A colour asked for exactly (0xRRGGBB; -1 none) for an attribute: shown
  // so where the terminal draws the canvas as an image (sixel, kitty);
  // elsewhere the attribute's palette colour stands for it. Setup clears them.
  void SetTrueColour(int attribute, int rgb) { true_colours_[attribute & 15] = rgb; }
  const std::array<int, 16>& true_colours() const { return true_colours_; }
  // Draws one code page 437 glyph in text cell (row, column), 1-based.
  void DrawGlyph(int row, int column, std::uint8_t glyph, int foreground, int background);
  // Moves text rows 2 to `rows` of the drawing page up by one; row `rows` blank.
  void ScrollTextRows(int rows);

  int drawing_page() const { return drawing_; }
  int shown_page() const { return shown_; }
  const CanvasPage& page(int n) const { return pages_[n & 1]; }
  const CanvasPage& shown() const { return pages_[shown_]; }
  std::uint8_t pixel(int page, int x, int y) const {
    return pages_[page & 1][y * kCanvasWidth + x];
  }
  const std::array<std::uint8_t, 16>& palette() const { return palette_; }
  // The colour (0 to 15) shown at a pixel of the shown page.
  std::uint8_t ShownColour(int x, int y) const {
    return palette_[pages_[shown_][y * kCanvasWidth + x] & 15];
  }

 private:
  std::array<CanvasPage, 2> pages_{};
  std::array<std::uint8_t, 16> palette_{};
  std::array<int, 16> true_colours_ = NoTrueColours();
  int drawing_ = 0;
  int shown_ = 0;
};

// The 8 x 8 font for canvas text: row bytes, top row first, leftmost pixel in
// the top bit. A glyph the font lacks is drawn as a placeholder.
struct Font8x8 {
  std::array<std::array<std::uint8_t, 8>, 256> rows{};
  std::array<bool, 256> present{};
};
const Font8x8& CanvasFont();

}  // namespace gsedit
