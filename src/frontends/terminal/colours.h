#pragma once
// The PC's 16 colours and how a terminal with 256, 16 or 8 colours shows them.

#include <array>
#include <cstdint>

#include "console/pc_colours.h"

namespace gsedit::terminal {

using Rgb = PcRgb;
using gsedit::kPcColours;

// The colour of an entry 16 to 255 of the xterm 256-colour palette.
Rgb Xterm256Colour(int index);

// The entry 16 to 255 of the 256-colour palette nearest to a colour. The
// first 16 entries are left out: terminal themes redefine them.
int Nearest256(Rgb colour);

// How a PC colour is shown on a terminal with this many colours: the
// terminal's colour number, and whether it needs the bold attribute (the
// bright colours on an 8-colour terminal).
struct TerminalColour {
  int number;
  bool bold;
};
TerminalColour PcToTerminal(int pc_colour, int terminal_colours);

// A PC colour as one terminal colour, the same as a foreground and as a
// background (the two halves of a half block): an 8-colour terminal shows
// the bright colours as their dark ones, as the text screen's background.
int CanvasColour(int pc_colour, int terminal_colours);

// The colours the text screens use: none when NO_COLOR is set to anything but
// the empty string (no-color.org), else the terminal's. The canvas is a
// picture of the game's graphics and keeps the terminal's colours.
int TextColours(int terminal_colours, const char* no_color);

// How a text cell in PC colours is shown without colours, where the screens
// mark a selection by colour alone: a background lighter than the foreground
// (a highlighted character or row) in reverse video; a coloured foreground
// (not black, grey or white) on a darker background, such as the level-up
// editor's selected entry, underlined; a bright foreground in bold. A
// colour given as kDefault is the terminal's own and marks nothing.
struct Monochrome {
  bool reverse = false;
  bool underline = false;
  bool bold = false;
  bool operator==(const Monochrome&) const = default;
};
inline constexpr int kDefault = -1;
Monochrome MonochromeCell(int fg, int bg);

}  // namespace gsedit::terminal
