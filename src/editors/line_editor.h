#pragma once
// The one-line text editor of the name and item editors: the text so far and
// a block cursor after it; text keys (and their two-key forms) add,
// Backspace (and Delete where asked) removes the last character, Enter ends.

#include <cstddef>
#include <string>

#include "console/console.h"
#include "text/encode.h"

namespace gsedit {

inline constexpr char kBlockGlyph = '\xDB';  // code page 437 full block: the cursor

struct EditedLine {
  std::string text;
  std::size_t untouched = 0;  // leading characters never removed
};

struct LineRules {
  std::size_t budget = 0;       // codes typing may reach (see CodeCount)
  bool delete_removes = false;  // Delete removes as Backspace does
  // A text of more codes than the budget is cut to it at the first key
  // other than Enter.
  bool cut_long_text = false;
};

// Edits the stored text at (row, column). A stored code shown as several
// characters counts once while all of them are untouched.
EditedLine EditLine(Console& console, int row, int column, const DecodedText& stored,
                    const LineRules& rules);

// The untouched flags of an edit, as EncodeEdited takes them.
std::vector<bool> UntouchedFlags(const EditedLine& edit);

}  // namespace gsedit
