/*
 * Reduces PC colours to what a terminal can show, by palette search, by bit reordering or, without
 * colour, by attributes. Everything is computed from the arguments and constant tables, and
 * CanvasColour reuses PcToTerminal so that canvas and text agree.
 */
#include "frontends/terminal/colours.h"

namespace gsedit::terminal {

// The index must be at least 16. Entry 110 is cube position 94, digits 2, 3, 4 in base six: 135,
// 175, 215.
Rgb Xterm256Colour(int index) {
  if (index >= 232) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  static constexpr std::uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return {kLevels[cube / 36], kLevels[(cube / 6) % 6], kLevels[cube % 6]};
}

int Nearest256(Rgb colour) {
  int best = 16;
  long best_distance = -1;
  for (int i = 16; i < 256; ++i) {
    const Rgb c = Xterm256Colour(i);
    const long dr = c.r - colour.r, dg = c.g - colour.g, db = c.b - colour.b;
    const long distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest entry on a tie.
    if (best_distance < 0 || distance < best_distance) best = i, best_distance = distance;
  }
  return best;
}

TerminalColour PcToTerminal(int pc_colour, int terminal_colours) {
  pc_colour &= 15;
  if (terminal_colours >= 256) return {Nearest256(kPcColours[pc_colour]), false};
  // The PC numbers its colours blue, green, red; ANSI red, green, blue.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Colour 12 has base 1: number 9 with sixteen colours, 1 plus bold with eight.
  const int base = kAnsi[pc_colour & 7];
  const bool bright = pc_colour >= 8;
  if (terminal_colours >= 16) return {base + (bright ? 8 : 0), false};
  return {base, bright};
}

int CanvasColour(int pc_colour, int terminal_colours) {
  if (terminal_colours >= 16) return PcToTerminal(pc_colour, terminal_colours).number;
  return PcToTerminal(pc_colour & 7, terminal_colours).number;
}

int TextColours(int terminal_colours, const char* no_color) {
  return no_color != nullptr && *no_color != '\0' ? 0 : terminal_colours;
}

namespace {

// Relative luminance (Rec. 709 weights, on the sRGB values as they stand).
long Lightness(int pc_colour) {
  const Rgb c = kPcColours[static_cast<std::size_t>(pc_colour & 15)];
  return 2126L * c.r + 7152L * c.g + 722L * c.b;
}

// Black, dark grey, light grey and white.
bool IsGrey(int pc_colour) {
  const Rgb c = kPcColours[static_cast<std::size_t>(pc_colour & 15)];
  return c.r == c.g && c.g == c.b;
}

}  // namespace

Monochrome MonochromeCell(int fg, int bg) {
  Monochrome look;
  // Masked with 15, kDefault (-1) would pass for bright colour 15, so it leaves first.
  if (fg == kDefault) return look;
  look.bold = (fg & 15) >= 8;
  // Reverse excludes underline, while bold combines with either.
  if (bg != kDefault && Lightness(bg) > Lightness(fg)) {
    look.reverse = true;
  } else if (!IsGrey(fg)) {
    look.underline = true;
  }
  return look;
}

}  // namespace gsedit::terminal
