/*
 * Keeps two pages in memory with one attribute byte per pixel. Boxes, glyphs and stored blocks are
 * written through Plot, which clips them, while clearing, capture and scrolling reach the drawing
 * page directly. Setup chooses the drawn and shown pages; palette changes alter how attributes
 * look, not the stored pixels.
 */
#include "console/canvas.h"

#include <algorithm>
#include <cstring>

namespace gsedit {

Canvas::Canvas() { Setup(0, 0); }

// Only the low bit of a page number counts, so 3 means page 1. The pixels of both pages stay as
// they are.
void Canvas::Setup(int drawingPage, int shownPage) {
  drawing_ = drawingPage & 1;
  shown_ = shownPage & 1;
  for (int i = 0; i < 16; ++i) palette_[i] = static_cast<std::uint8_t>(i);
  true_colours_ = NoTrueColours();
}

void Canvas::ClearDrawingPage() { pages_[drawing_].fill(0); }

void Canvas::Plot(int x, int y, int attribute) {
  if (x < 0 || y < 0 || x >= kCanvasWidth || y >= kCanvasHeight) return;
  pages_[drawing_][y * kCanvasWidth + x] = static_cast<std::uint8_t>(attribute & 15);
}

// Corners are inclusive and may come in either order.
void Canvas::Box(int x1, int y1, int x2, int y2, int attribute) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int x = x1; x <= x2; ++x) {
    Plot(x, y1, attribute);
    Plot(x, y2, attribute);
  }
  for (int y = y1; y <= y2; ++y) {
    Plot(x1, y, attribute);
    Plot(x2, y, attribute);
  }
}

// Pixels off the canvas read as 0, so the image keeps its full size: x from 10 to 12 gives width
// 3.
BlockImage Canvas::Capture(int x1, int y1, int x2, int y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  BlockImage image;
  image.width = x2 - x1 + 1;
  image.height = y2 - y1 + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < kCanvasWidth && y < kCanvasHeight;
      image.pixels.push_back(inside ? pages_[drawing_][y * kCanvasWidth + x] : 0);
    }
  }
  return image;
}

void Canvas::Draw(int x, int y, const BlockImage& image) {
  for (int dy = 0; dy < image.height; ++dy) {
    for (int dx = 0; dx < image.width; ++dx) {
      Plot(x + dx, y + dy, image.pixels[static_cast<std::size_t>(dy * image.width + dx)]);
    }
  }
}

void Canvas::DrawGlyph(int row, int column, std::uint8_t glyph, int foreground, int background) {
  // A glyph the font lacks shows as a hollow box, so a missing symbol is seen.
  static constexpr std::array<std::uint8_t, 8> kPlaceholder = {0x7E, 0x42, 0x42, 0x42,
                                                               0x42, 0x42, 0x7E, 0x00};
  const Font8x8& font = CanvasFont();
  const auto& rows = font.present[glyph] ? font.rows[glyph] : kPlaceholder;
  // Row 2, column 3 starts at pixel (16, 8).
  const int x0 = 8 * (column - 1);
  const int y0 = 8 * (row - 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Background pixels are plotted too, so the glyph replaces the whole cell.
      Plot(x0 + x, y0 + y, (rows[y] & (0x80 >> x)) ? foreground : background);
    }
  }
}

void Canvas::ScrollTextRows(int rows) {
  auto& page = pages_[drawing_];
  const int height = 8 * rows;
  std::memmove(page.data(), page.data() + 8 * kCanvasWidth,
               static_cast<std::size_t>((height - 8) * kCanvasWidth));
  std::fill(page.begin() + (height - 8) * kCanvasWidth, page.begin() + height * kCanvasWidth, 0);
}

}  // namespace gsedit
