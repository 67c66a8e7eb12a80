#pragma once
// The pixel canvas in the forms a terminal can show: Unicode half blocks
// (two pixels to a cell), a reduced view for smaller windows, and the sixel
// and kitty graphics images. All of it is built in memory; the host sends it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/canvas.h"
#include "frontends/terminal/colours.h"
#include "frontends/terminal/frame.h"

namespace gsedit::terminal {

// The colour (0 to 15) shown at each pixel, row by row.
using CanvasPixels = std::array<std::uint8_t, kCanvasWidth * kCanvasHeight>;
CanvasPixels ShownPixels(const Canvas& canvas);

// The canvas as an image shows: where an attribute has a true colour, the
// value 16 + attribute, else the colour shown (0 to 15); and the RGB of each
// of the 32 values (the PC's 16 colours, then the attributes' true colours).
using ImageColours = std::array<Rgb, 32>;
CanvasPixels ImagePixels(const Canvas& canvas);
ImageColours ImageColoursOf(const Canvas& canvas);
// The PC's 16 colours, the rest black.
const ImageColours& PcImageColours();

// The upper half block: foreground the upper pixel, background the lower.
inline constexpr char32_t kUpperHalfBlock = U'\u2580';

// How far half blocks must shrink the canvas to fit the window: 1 (every
// pixel, 320 x 100 cells), 2, 4, or 0 when even 80 x 25 does not fit.
int HalfBlockScale(int rows, int cols);

// Every pixel as half blocks at the top left of the window.
TermFrame HalfBlockFrame(const CanvasPixels& pixels, int rows, int cols);

// The canvas shrunk by `scale` (2 or 4): each 8 x 8 text cell of the canvas
// takes 8/scale columns and 4/scale rows. Cells that hold a glyph of the
// canvas font stay characters (a line of text packed from where it starts);
// tile cells are shrunk, keeping a one-pixel frame around a cell (the
// cursor) visible. A line under the canvas (or on its last row when the
// window has no room) asks for a larger window.
TermFrame ReducedFrame(const CanvasPixels& pixels, int scale, int rows, int cols);

inline constexpr const char* kEnlargeHint = "Enlarge the window to 320 x 100 to see every pixel.";

// Rows y0 to y1 - 1 of the canvas enlarged `scale` times (in screen pixels;
// the full width) as one sixel image, drawn at the cursor; every pixel is
// set, so it replaces what was there.
std::string SixelImage(const CanvasPixels& pixels, int scale, int y0, int y1,
                       const ImageColours& colours = PcImageColours());

// The same rows as one kitty graphics image with the given id, placed at
// the cursor without moving it; 24-bit RGB, zlib-compressed (o=z, with the
// uncompressed size in S).
std::string KittyImage(const CanvasPixels& pixels, int scale, int y0, int y1, int image_id,
                       const ImageColours& colours = PcImageColours());

// Removes every kitty image on the screen, freeing their data.
inline constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

}  // namespace gsedit::terminal
