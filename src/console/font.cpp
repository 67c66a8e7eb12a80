#include "console/canvas.h"

namespace gsedit {
namespace generated {
// Made at build time from the system's 8 x 8 console font (see cmake/).
extern const std::uint8_t kCanvasFontRows[256][8];
extern const bool kCanvasFontPresent[256];
}  // namespace generated

const Font8x8& CanvasFont() {
  static const Font8x8 font = [] {
    Font8x8 f;
    for (int code = 0; code < 256; ++code) {
      for (int y = 0; y < 8; ++y) f.rows[code][y] = generated::kCanvasFontRows[code][y];
      f.present[code] = generated::kCanvasFontPresent[code];
    }
    return f;
  }();
  return font;
}

}  // namespace gsedit
