/*
 * Builds complete frames in memory, so the caller can compare one with the last shown before
 * sending anything. Text screens are copied cell by cell from the console's grid, while the notice
 * goes through Write, which decodes UTF-8 into one cell per character. Cells that nothing writes
 * keep the default glyph and colours of TermCell. PlainText skips frames and turns the grid
 * straight into lines.
 */
#include "frontends/terminal/frame.h"

#include <algorithm>

#include "frontends/terminal/cp437.h"

namespace gsedit::terminal {

void TermFrame::Write(int row, int col, const std::string& utf8, std::uint8_t fg, std::uint8_t bg) {
  std::string_view rest = utf8;
  while (!rest.empty() && row >= 0 && row < rows && col < cols) {
    const Utf8Step step = DecodeUtf8(rest);
    // A zero length means an incomplete character; going on would never shorten the rest.
    if (step.length == 0) break;
    rest.remove_prefix(step.length);
    // Characters left of the frame are decoded but not stored: text written at column -2 shows
    // from its third character.
    if (col >= 0) at(row, col) = TermCell{step.code_point, fg, bg, false};
    ++col;
  }
}

TermFrame TextFrame(const Console& console, int rows, int cols) {
  TermFrame frame(rows, cols);
  const TextGrid& text = console.text();
  for (int r = 0; r < kTextRows && r < rows; ++r) {
    for (int c = 0; c < kTextCols && c < cols; ++c) {
      const Cell& cell = text[r][c];
      // Attribute 0x9E gives foreground 14, background 1 and blink.
      frame.at(r, c) =
          TermCell{Cp437ToUnicode(cell.glyph), static_cast<std::uint8_t>(cell.attr & 15),
                   static_cast<std::uint8_t>((cell.attr >> 4) & 7), (cell.attr & 0x80) != 0};
    }
  }
  frame.cursor_visible = console.reading_line();
  // The console counts from 1, the frame from 0.
  frame.cursor_row = std::clamp(console.cursor_row(), 1, kTextRows) - 1;
  frame.cursor_col = std::clamp(console.cursor_column(), 1, kTextCols) - 1;
  return frame;
}

TermFrame NoticeFrame(int rows, int cols, int need_rows, int need_cols) {
  TermFrame frame(rows, cols);
  const std::string lines[] = {
      "gsedit needs a window of at least " + std::to_string(need_cols) + " x " +
          std::to_string(need_rows) + ".",
      "This one is " + std::to_string(cols) + " x " + std::to_string(rows) + ": please enlarge it.",
  };
  // Broken into pieces as wide as the window, so a narrow one shows all.
  int row = 0;
  for (const std::string& line : lines) {
    // The step is at least 1, so a zero width cannot loop forever.
    for (std::size_t from = 0; from < line.size() && row < rows;
         from += static_cast<std::size_t>(std::max(cols, 1))) {
      frame.Write(row++, 0, line.substr(from, static_cast<std::size_t>(std::max(cols, 1))),
                  kDefaultColour, kDefaultColour);
    }
  }
  return frame;
}

std::string PlainText(const TextGrid& text) {
  std::vector<std::string> lines;
  for (const auto& row : text) {
    std::string line;
    for (const Cell& cell : row) AppendUtf8(line, Cp437ToUnicode(cell.glyph));
    // On an all-blank line npos + 1 wraps to 0, which erases everything.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace gsedit::terminal
