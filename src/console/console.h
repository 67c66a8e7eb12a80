#pragma once
// The virtual PC console: an 80 x 25 text screen of code page 437 cells, the
// 320 x 200 pixel canvas, a key queue and a clock. Pure data and line editing;
// a Host presents it and feeds it keys.
// It behaves as a PC text console under a BASIC-like runtime does, which is
// why a typed field with a comma in it is answered "Redo from start", typed
// numbers may be &H hexadecimal and a printed number comes with a blank
// before it (its sign's place) and after it.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/canvas.h"

namespace gsedit {

inline constexpr int kTextRows = 25;
inline constexpr int kTextCols = 80;

// One character cell: a code page 437 glyph and a PC attribute.
struct Cell {
  std::uint8_t glyph = ' ';
  // (background & 7) << 4 | foreground & 15, bit 7 set when blinking.
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

using TextGrid = std::array<std::array<Cell, kTextCols>, kTextRows>;

// Key values as PollKey returns them: empty, one character, or character 0
// followed by the scan code.
// The control characters that printing obeys (a PC console's), and the two a
// typed line's editing takes as rubout.
namespace control {
inline constexpr std::uint8_t kBell = 7;            // counted, not shown
inline constexpr std::uint8_t kBackspace = 8;       // back one cell, blanking it
inline constexpr std::uint8_t kTab = 9;             // blanks to the next multiple of 8
inline constexpr std::uint8_t kLineFeed = 10;       // new line
inline constexpr std::uint8_t kHome = 11;           // cursor to row 1, column 1
inline constexpr std::uint8_t kFormFeed = 12;       // clear the screen
inline constexpr std::uint8_t kReturn = 13;         // new line; ends a typed line
inline constexpr std::uint8_t kHideKeyLabels = 21;  // the function-key label line
inline constexpr std::uint8_t kCursorRight = 28;
inline constexpr std::uint8_t kCursorLeft = 29;
inline constexpr std::uint8_t kCursorUp = 30;
inline constexpr std::uint8_t kCursorDown = 31;
inline constexpr std::uint8_t kDelete = 127;
}  // namespace control

namespace keys {
inline const std::string kUp{'\0', 'H'};
inline const std::string kDown{'\0', 'P'};
inline const std::string kLeft{'\0', 'K'};
inline const std::string kRight{'\0', 'M'};
inline const std::string kEnter{"\r"};
inline const std::string kEsc{"\x1b"};
inline const std::string kTab{"\t"};
inline const std::string kBackspace{"\b"};
inline const std::string kSpace{" "};
inline const std::string kInsert{'\0', 'R'};
inline const std::string kDelete{'\0', 'S'};
inline const std::string kPageUp{'\0', 'I'};
inline const std::string kPageDown{'\0', 'Q'};
}  // namespace keys

class Console;

// What a frontend provides: present the console, deliver keys, tell the time.
class Host {
 public:
  virtual ~Host() = default;
  // Called before every keyboard poll; a frontend sends only what changed.
  virtual void Present(const Console& console) = 0;
  // The next key if one waits, else empty. When idle (nothing changed since
  // the last Present) it may block until input comes: briefly after a pass
  // that read the clock, else until a key, a signal or a resize, since
  // without either the screen cannot change.
  // May throw ProgramExit (a signal, a closed terminal).
  virtual std::string NextKey() = 0;
  // Seconds since midnight.
  virtual double Now() = 0;
  // Lets time pass during a Pause.
  virtual void Sleep(double seconds) = 0;
};

enum class ScreenMode { kText, kCanvas };

class Console {
 public:
  explicit Console(Host& host);

  // Text screen.
  void EnterTextMode();
  // Puts a text screen back as it was (in text mode): its cells, the cursor
  // and the colours, e.g. after a canvas screen shown over it.
  void RestoreTextScreen(const TextGrid& text, int row, int column, int foreground, int background);
  void ClearScreen();
  void SetColor(int foreground);
  void SetColor(int foreground, int background);
  void MoveCursor(int row, int column);
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text = {});
  // Every byte a glyph, none performed as a control: game text, which shows
  // symbols such as the male sign (0x0B) with codes below 0x20.
  void PrintGlyphs(std::string_view glyphs);
  void PrintNumber(long long number);
  void PadToColumn(int column);

  // Keyboard and clock.
  std::string PollKey();
  char WaitKey();
  std::string ReadLine(std::string_view prompt);
  std::string ReadField(std::string_view prompt);
  void Pause(double seconds);

  // Pixel canvas.
  void EnterCanvasMode(int drawingPage, int shownPage);
  void PlotPixel(int x, int y, int attribute);
  void DrawBox(int x1, int y1, int x2, int y2, int attribute);
  BlockImage CaptureBlock(int x1, int y1, int x2, int y2) const;
  void DrawBlock(int x, int y, const BlockImage& image);
  void RemapColor(int attribute, int colour);
  // The exact colour (0xRRGGBB) of an attribute where the terminal can show
  // it (see Canvas::SetTrueColour).
  void SetTrueColor(int attribute, int rgb);

  // State, for frontends and tests.
  ScreenMode mode() const { return mode_; }
  const TextGrid& text() const { return text_; }
  const Canvas& canvas() const { return canvas_; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  // True while ReadLine or ReadField reads a line: the only time the user
  // types at the cursor, so the only time a frontend shows it.
  bool reading_line() const { return reading_line_; }
  // How many times character 7 was printed since the start; a frontend
  // rings the bell once for each new one.
  unsigned long long bells() const { return bells_; }
  // The glyphs of a text row (1 to 25) as a string of code page 437 bytes.
  std::string RowText(int row) const;

 private:
  void PutGlyph(std::uint8_t glyph);
  void NewLine();
  void ScrollUp();
  void ControlOrGlyph(std::uint8_t c);
  int Width() const;
  int Rows() const;
  void ClearTextScreen();
  std::uint8_t CurrentAttr() const;
  std::string EditLine(std::string_view prompt);

  Host& host_;
  ScreenMode mode_ = ScreenMode::kText;
  TextGrid text_{};
  Canvas canvas_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  bool reading_line_ = false;
  unsigned long long bells_ = 0;
};

// The number a typed text begins with (see the grammar in console.cpp).
// A number too large to hold gives +-infinity, which every range check refuses.
double TextValue(std::string_view text);

// Nearest whole number, halves to the even neighbour.
long long RoundHalfEven(double value);

}  // namespace gsedit
