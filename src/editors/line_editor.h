#pragma once
// The one-line text editor of the name and item editors: the text so far and
// a block cursor after it; text keys add, Backspace (and Delete where asked)
// removes the last character, Enter ends.

#include <cstddef>
#include <string>

#include "console/console.h"

namespace gsedit {

inline constexpr char kBlockGlyph = '\xDB';  // code page 437 full block: the cursor

struct EditedLine {
  std::string text;
  std::size_t untouched = 0;  // leading characters never removed
};

struct LineRules {
  std::size_t budget = 0;       // characters typing may reach
  bool delete_removes = false;  // Delete removes as Backspace does
  // A text shown longer than the budget (codes shown as two characters) is
  // cut to it at the first key other than Enter.
  bool cut_long_text = false;
};

// Edits `text` at (row, column).
EditedLine EditLine(Console& console, int row, int column, const std::string& text,
                    const LineRules& rules);

}  // namespace gsedit
