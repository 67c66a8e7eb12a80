/*
 * Turns printed bytes into screen contents and polled keys into typed lines. PrintText sends each
 * byte through ControlOrGlyph, which obeys it as a control or hands it to PutGlyph; that writes to
 * the text grid or the canvas as mode_ says, and both modes share one cursor and one pair of
 * colours. PollKey presents the console before it asks the host for a key, so output is up to date
 * when the user answers. EditLine joins the two sides by echoing what is typed. TextValue and
 * RoundHalfEven work on plain values and need no console.
 */
#include "console/console.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/exit.h"

namespace gsedit {
namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::size_t kLongestTypedLine = 255;

// Leaves by exception, so destructors on the way out still run.
[[noreturn]] void ProgrammingError(const std::string& call) {
  throw ProgramExit{kExitInternal, "internal error: " + call};
}

}  // namespace

// The host is held by reference and must outlive the console.
Console::Console(Host& host) : host_(host) { ClearTextScreen(); }

int Console::Width() const { return mode_ == ScreenMode::kCanvas ? kCanvasTextCols : kTextCols; }

int Console::Rows() const { return mode_ == ScreenMode::kCanvas ? kCanvasTextRows : kTextRows; }

// Foregrounds 16 to 31 are colours 0 to 15 with blinking: foreground 28 on background 1 gives
// 0x1C, then 0x9C with bit 7 set. Only three background bits fit, so background 9 shows as 1 here.
std::uint8_t Console::CurrentAttr() const {
  int attr = ((background_ & 7) << 4) | (foreground_ & 15);
  if (foreground_ >= 16) attr |= 0x80;
  return static_cast<std::uint8_t>(attr);
}

void Console::ClearTextScreen() {
  // Built without CurrentAttr so that blank cells never carry the blink bit.
  const Cell blank{kBlank, static_cast<std::uint8_t>((background_ & 7) << 4 | (foreground_ & 15))};
  for (auto& row : text_) row.fill(blank);
}

void Console::RestoreTextScreen(const TextGrid& text, int row, int column, int foreground,
                                int background) {
  // Must come first: leaving canvas mode clears the grid and resets cursor and colours, which
  // would wipe out the values restored below.
  EnterTextMode();
  text_ = text;
  row_ = row;
  column_ = column;
  foreground_ = foreground;
  background_ = background;
}

// Coming from the canvas, this starts a fresh screen. Already in text mode, it resets only the
// foreground and keeps cells, cursor and background.
void Console::EnterTextMode() {
  if (mode_ == ScreenMode::kCanvas) {
    mode_ = ScreenMode::kText;
    // Colours are set before clearing because the blank cells take them.
    background_ = 0;
    foreground_ = 7;
    ClearTextScreen();
    row_ = 1;
    column_ = 1;
    return;
  }
  foreground_ = 7;
}

void Console::ClearScreen() {
  if (mode_ == ScreenMode::kCanvas) {
    canvas_.ClearDrawingPage();
  } else {
    ClearTextScreen();
  }
  row_ = 1;
  column_ = 1;
}

void Console::SetColor(int foreground) {
  if (foreground < 0 || foreground > 31) {
    ProgrammingError("SetColor(" + std::to_string(foreground) + ")");
  }
  foreground_ = foreground;
}

void Console::SetColor(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    ProgrammingError("SetColor(" + std::to_string(foreground) + ", " + std::to_string(background) +
                     ")");
  }
  foreground_ = foreground;
  background_ = background;
}

// The limits follow the current mode: column 80 is valid in text mode, but the canvas stops at 40.
// PutGlyph indexes the grid from these values without a check of its own.
void Console::MoveCursor(int row, int column) {
  if (row < 1 || row > Rows() || column < 1 || column > Width()) {
    ProgrammingError("MoveCursor(" + std::to_string(row) + ", " + std::to_string(column) + ")");
  }
  row_ = row;
  column_ = column;
}

void Console::ScrollUp() {
  if (mode_ == ScreenMode::kCanvas) {
    // Canvas rows scroll in as attribute 0, while text rows below take the current background.
    canvas_.ScrollTextRows(kCanvasTextRows - 1);
    return;
  }
  // Rows 2 to 24 move up one and row 24 is blanked; row 25 is not touched.
  for (int r = 0; r < kTextRows - 2; ++r) text_[r] = text_[r + 1];
  const Cell blank{kBlank, static_cast<std::uint8_t>((background_ & 7) << 4 | (foreground_ & 15))};
  text_[kTextRows - 2].fill(blank);
}

// A line end: column 1 of the next row; on the last scrolling row the rows
// scroll. Row 25 lies outside the scrolling area and stays put.
void Console::NewLine() {
  column_ = 1;
  const int last = Rows() - 1;
  if (row_ < last) {
    ++row_;
  } else if (row_ == last) {
    ScrollUp();
  }
}

// Writes a glyph at the cursor. The cursor may stand one past the last column
// after the row was filled; the wrap happens when the next glyph comes, so a
// full row followed by a line end makes one line.
void Console::PutGlyph(std::uint8_t glyph) {
  if (column_ > Width()) NewLine();
  if (mode_ == ScreenMode::kCanvas) {
    canvas_.DrawGlyph(row_, column_, glyph, foreground_ & 15, background_ & 15);
  } else {
    text_[row_ - 1][column_ - 1] = Cell{glyph, CurrentAttr()};
  }
  ++column_;
}

void Console::ControlOrGlyph(std::uint8_t c) {
  const int width = Width();
  const int last = Rows() - 1;
  switch (c) {
    case control::kBell:
      ++bells_;
      return;
    case control::kHideKeyLabels:  // not shown
      return;
    // PutGlyph advances the cursor, so it is set back after the blank: from column 5 the blank
    // goes to column 4 and the cursor ends there. In column 1 nothing happens.
    case control::kBackspace:
      // Just past the last column (a full row, the wrap still to come), the
      // cell one to the left is the last column's.
      if (column_ > width) {
        column_ = width;
        PutGlyph(kBlank);
        column_ = width;
        return;
      }
      if (column_ > 1) {
        --column_;
        PutGlyph(kBlank);
        --column_;
      }
      return;
    case control::kTab:
      // Writes at least one blank: from column 1 it fills columns 1 to 8 and stops at 9, and from
      // column 9 it goes on to 17.
      do {
        PutGlyph(kBlank);
      } while ((column_ - 1) % 8 != 0 && column_ <= width);
      return;
    case control::kLineFeed:
    // Each of the two is a full line end, so a CR LF pair gives two.
    case control::kReturn:
      NewLine();
      return;
    case control::kHome:
      row_ = 1;
      column_ = 1;
      return;
    case control::kFormFeed:
      ClearScreen();
      return;
    case control::kCursorRight:
      // Wraps to column 1 of the next row but never scrolls; on the last scrolling row only the
      // column changes.
      if (column_ >= width) {
        column_ = 1;
        if (row_ < last) ++row_;
      } else {
        ++column_;
      }
      return;
    case control::kCursorLeft:
      // A wrap still pending counts as standing on the last column, so from 81 the cursor goes to
      // 79 in text mode.
      if (column_ > width) column_ = width;
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        --row_;
        column_ = width;
      }
      return;
    case control::kCursorUp:
      // Row 25 is left alone by both vertical moves, as it lies outside the scrolling area.
      if (row_ > 1 && row_ <= last) --row_;
      return;
    case control::kCursorDown:
      if (row_ < last) ++row_;
      return;
    default:
      PutGlyph(c);
  }
}

void Console::PrintText(std::string_view text) {
  for (char c : text) ControlOrGlyph(static_cast<std::uint8_t>(c));
}

void Console::PrintGlyphs(std::string_view glyphs) {
  for (char c : glyphs) PutGlyph(static_cast<std::uint8_t>(c));
}

void Console::PrintLine(std::string_view text) {
  PrintText(text);
  NewLine();
}

void Console::PrintNumber(long long number) {
  // Negating as unsigned keeps LLONG_MIN from overflowing. 5 prints as " 5 " and -5 as "-5 ".
  std::string digits = std::to_string(number < 0 ? -static_cast<unsigned long long>(number)
                                                 : static_cast<unsigned long long>(number));
  PrintText((number < 0 ? "-" : " ") + digits + " ");
}

// If the cursor is already past the column, padding goes on in the next row. The column itself
// stays unwritten, ready for the next glyph.
void Console::PadToColumn(int column) {
  if (column_ > column) NewLine();
  while (column_ < column) PutGlyph(kBlank);
}

std::string Console::PollKey() {
  host_.Present(*this);
  return host_.NextKey();
}

// Returns only the first character, so an arrow or other extended key comes back as character 0
// without its scan code.
char Console::WaitKey() {
  for (;;) {
    std::string key = PollKey();
    if (!key.empty()) return key[0];
  }
}

// Reads until Return, echoing each accepted key. The result holds the typed bytes without the
// prompt or the Return.
std::string Console::EditLine(std::string_view prompt) {
  PrintText(prompt);
  // Cleared however the read ends (a signal unwinds through here).
  struct Reading {
    bool& flag;
    explicit Reading(bool& f) : flag(f) { flag = true; }
    ~Reading() { flag = false; }
  } reading(reading_line_);
  std::string line;
  for (;;) {
    const std::string key = PollKey();
    // Extended keys start with character 0 and have no meaning here, so they are dropped like an
    // empty poll.
    if (key.empty() || key[0] == '\0') continue;
    const auto c = static_cast<std::uint8_t>(key[0]);
    if (c == control::kReturn) {
      NewLine();
      return line;
    }
    if (c == control::kBackspace || c == control::kDelete) {
      if (line.empty()) continue;
      line.pop_back();
      if (column_ > 1) {
        ControlOrGlyph(control::kBackspace);
      } else if (row_ > 1) {  // the typed text had wrapped onto this row
        --row_;
        // With an 80-column row filled and the 81st character already erased, the cursor is in
        // column 1; the next rubout must blank column 80 of the row above. The column is set again
        // because PutGlyph moves it to 81.
        column_ = Width();
        PutGlyph(kBlank);
        column_ = Width();
      }
      continue;
    }
    // Return and rubout are handled above, so they still work once the line is full.
    if (c < 32 || line.size() >= kLongestTypedLine) continue;
    line.push_back(static_cast<char>(c));
    // Echoed as a plain glyph, since the byte has passed the control check.
    PutGlyph(c);
  }
}

std::string Console::ReadLine(std::string_view prompt) { return EditLine(prompt); }

// Asks again, prompt included, while the line holds a comma after its leading blanks. Blanks at
// both ends are cut, so "  12 " gives "12"; a blank line gives an empty string.
std::string Console::ReadField(std::string_view prompt) {
  for (;;) {
    const std::string line = EditLine(prompt);
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    std::size_t comma = line.find(',', start);
    std::string field =
        line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    field.erase(field.find_last_not_of(' ') + 1);
    if (comma == std::string::npos) return field;
    PrintLine("Redo from start");
  }
}

void Console::Pause(double seconds) {
  const double start = host_.Now();
  for (;;) {
    double elapsed = host_.Now() - start;
    // Now counts from midnight: a start at 86399 and a reading of 1 give -86398, which becomes 2
    // seconds.
    if (elapsed < 0) elapsed += 86400.0;  // the wait spans midnight
    if (elapsed >= seconds) return;
    host_.Present(*this);
    // Sleeps in slices of at most 1/18 second, presenting before each one, and shortens the last
    // slice to end on time.
    host_.Sleep(std::min(seconds - elapsed, 1.0 / 18.0));
  }
}

// Reads the text grid in either mode; a row outside 1 to 25 gives an empty string.
std::string Console::RowText(int row) const {
  std::string out;
  if (row < 1 || row > kTextRows) return out;
  for (const Cell& cell : text_[row - 1]) out.push_back(static_cast<char>(cell.glyph));
  return out;
}

// Canvas operations.

void Console::EnterCanvasMode(int drawingPage, int shownPage) {
  // A change of screen mode starts from blank pages, as the PC's mode set does.
  if (mode_ != ScreenMode::kCanvas) canvas_.ClearPages();
  mode_ = ScreenMode::kCanvas;
  // Setup keeps the pixels, so calling this again in canvas mode can swap the drawn and shown
  // pages without losing their contents.
  canvas_.Setup(drawingPage, shownPage);
  foreground_ = 15;
  background_ = 0;
  row_ = 1;
  column_ = 1;
}

void Console::PlotPixel(int x, int y, int attribute) { canvas_.Plot(x, y, attribute); }

void Console::DrawBox(int x1, int y1, int x2, int y2, int attribute) {
  canvas_.Box(x1, y1, x2, y2, attribute);
}

BlockImage Console::CaptureBlock(int x1, int y1, int x2, int y2) const {
  return canvas_.Capture(x1, y1, x2, y2);
}

void Console::DrawBlock(int x, int y, const BlockImage& image) { canvas_.Draw(x, y, image); }

void Console::RemapColor(int attribute, int colour) { canvas_.Remap(attribute, colour); }

void Console::SetTrueColor(int attribute, int rgb) { canvas_.SetTrueColour(attribute, rgb); }

// TextValue: leading blanks, tabs and line feeds are skipped; "&H" hex, "&O"
// or "&" octal; otherwise sign, digits with a point, exponent E or D. Blanks,
// tabs, line feeds and carriage returns inside a decimal number are passed
// over. Anything else ends the number; no number gives 0.
double TextValue(std::string_view text) {
  std::size_t p = 0;
  const std::size_t n = text.size();
  while (p < n && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n')) ++p;
  // Results beyond the range of a float become infinite, even though a double could hold them:
  // 1E39 gives infinity.
  auto clamp = [](double v) -> double {
    if (std::isfinite(v) && std::fabs(v) <= FLT_MAX) return v;
    return v < 0 ? -HUGE_VAL : HUGE_VAL;
  };
  if (p < n && text[p] == '&') {
    ++p;
    int base = 8;
    if (p < n && (text[p] == 'H' || text[p] == 'h')) {
      base = 16;
      ++p;
    } else if (p < n && (text[p] == 'O' || text[p] == 'o')) {
      ++p;
    }
    // "&H1F" gives 1 * 16 + 15 = 31 and "&17" gives 15. No sign or inner blank is accepted here,
    // and a prefix without digits gives 0.
    double value = 0;
    for (; p < n; ++p) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[p])));
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (digit < 0 || digit >= base) break;
      value = value * base + digit;
    }
    return clamp(value);
  }
  auto inner = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  auto skip = [&] {
    while (p < n && inner(text[p])) ++p;
  };
  auto digit = [&] { return p < n && text[p] >= '0' && text[p] <= '9'; };
  // Collects a form strtod can read: "-1 2.5D3x" becomes "-12.5e3", which is -12500.
  std::string clean;
  if (p < n && (text[p] == '+' || text[p] == '-')) clean.push_back(text[p++]);
  bool digits = false;
  bool point = false;
  for (;;) {
    skip();
    if (digit()) {
      clean.push_back(text[p++]);
      digits = true;
    } else if (p < n && text[p] == '.' && !point) {
      clean.push_back(text[p++]);
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  if (p < n && (text[p] == 'E' || text[p] == 'e' || text[p] == 'D' || text[p] == 'd')) {
    ++p;
    std::string exponent = "e";
    skip();
    if (p < n && (text[p] == '+' || text[p] == '-')) exponent.push_back(text[p++]);
    bool any = false;
    for (skip(); digit(); skip()) {
      exponent.push_back(text[p++]);
      any = true;
    }
    // An exponent mark without digits is dropped, so "5E+" is 5.
    if (any) clean += exponent;
  }
  return clamp(std::strtod(clean.c_str(), nullptr));
}

// 2.5 gives 2 and 3.5 gives 4. Values too large for the type are pinned to its ends before the
// cast, which would be undefined for them; NaN gives LLONG_MAX.
long long RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value < 0 ? LLONG_MIN : LLONG_MAX;
  const double r = std::nearbyint(value);  // the default rounding mode: halves to even
  if (r >= 9.2e18) return LLONG_MAX;
  if (r <= -9.2e18) return LLONG_MIN;
  return static_cast<long long>(r);
}

}  // namespace gsedit
