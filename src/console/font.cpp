#include "console/canvas.h"

namespace gsedit {

// Until the font is read from the system's font package every glyph shows as
// the placeholder.
const Font8x8& CanvasFont() {
  static const Font8x8 font{};
  return font;
}

}  // namespace gsedit
