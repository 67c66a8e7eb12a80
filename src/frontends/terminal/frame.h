#pragma once
// What the terminal window should show, cell by cell, worked out from the
// console without touching the terminal: the presentation compares frames
// and sends only the cells that differ.

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace gsedit::terminal {

// A colour number meaning "the terminal's own colour" (outside the screen).
inline constexpr std::uint8_t kDefaultColour = 0xFF;

// One terminal cell: a Unicode glyph in PC colours (0 to 15).
struct TermCell {
  char32_t glyph = U' ';
  std::uint8_t fg = kDefaultColour;
  std::uint8_t bg = kDefaultColour;
  bool blink = false;
  bool operator==(const TermCell&) const = default;
};

struct TermFrame {
  int rows = 0;
  int cols = 0;
  std::vector<TermCell> cells;  // row by row
  bool cursor_visible = false;
  int cursor_row = 0;  // 0-based
  int cursor_col = 0;

  TermFrame() = default;
  TermFrame(int rows_, int cols_)
      : rows(rows_), cols(cols_), cells(static_cast<std::size_t>(rows_ * cols_)) {}
  TermCell& at(int row, int col) { return cells[static_cast<std::size_t>(row * cols + col)]; }
  const TermCell& at(int row, int col) const {
    return cells[static_cast<std::size_t>(row * cols + col)];
  }
  bool operator==(const TermFrame&) const = default;
  // Writes text from (row, col), clipped to the frame.
  void Write(int row, int col, const std::string& utf8, std::uint8_t fg, std::uint8_t bg);
};

// The text screen at the top left of a window of that size (at least 80 x 25).
TermFrame TextFrame(const Console& console, int rows, int cols);

// The notice shown while the window is smaller than what the screen needs.
TermFrame NoticeFrame(int rows, int cols, int need_rows, int need_cols);

// The 25 rows of a text screen as plain UTF-8 lines, trailing blanks and
// trailing empty rows dropped: what stays in the terminal after the end.
std::string PlainText(const TextGrid& text);

}  // namespace gsedit::terminal
