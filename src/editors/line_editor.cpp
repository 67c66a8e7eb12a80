#include "editors/line_editor.h"

#include <algorithm>

namespace gsedit {

std::vector<bool> UntouchedFlags(const EditedLine& edit) {
  std::vector<bool> untouched(edit.text.size(), false);
  std::fill_n(untouched.begin(), std::min(edit.untouched, edit.text.size()), true);
  return untouched;
}

EditedLine EditLine(Console& console, int row, int column, const DecodedText& stored,
                    const LineRules& rules) {
  EditedLine edit{stored.text, stored.text.size()};
  auto codes = [&](const EditedLine& e) { return CodeCount(stored, e.text, UntouchedFlags(e)); };
  TwoKeyForms forms;
  std::size_t last_drawn = edit.text.size();
  for (;;) {
    // Blanks over what the last drawing showed past the text and its block.
    const std::size_t blanks =
        1 + (last_drawn > edit.text.size() ? last_drawn - edit.text.size() : 0);
    console.MoveCursor(row, column);
    console.PrintGlyphs(edit.text);
    console.PrintLine(kBlockGlyph + std::string(blanks, ' '));
    last_drawn = edit.text.size();
    std::string key;
    while (key.empty()) key = forms.Take(console.PollKey());
    if (key == keys::kEnter) return edit;
    const bool removes = key == keys::kBackspace || (rules.delete_removes && key == keys::kDelete);
    if (removes && !edit.text.empty()) {
      edit.text.pop_back();
      edit.untouched = std::min(edit.untouched, edit.text.size());
    } else if (IsTextKey(key)) {
      EditedLine longer{edit.text + key, edit.untouched};
      if (codes(longer) <= rules.budget) edit = std::move(longer);
    }
    // What is left of a code shown as several characters counts a code per
    // character: a removal may leave the text over the budget.
    if (removes || rules.cut_long_text) {
      while (codes(edit) > rules.budget) edit.text.pop_back();
    }
    edit.untouched = std::min(edit.untouched, edit.text.size());
  }
}

}  // namespace gsedit
