#include "editors/line_editor.h"

#include <algorithm>

#include "text/encode.h"

namespace gsedit {

EditedLine EditLine(Console& console, int row, int column, const std::string& text,
                    const LineRules& rules) {
  EditedLine edit{text, text.size()};
  for (;;) {
    console.MoveCursor(row, column);
    console.PrintLine(edit.text + kBlockGlyph + ' ');
    std::string key;
    while (key.empty()) key = console.PollKey();
    if (key == keys::kEnter) return edit;
    const bool removes = key == keys::kBackspace || (rules.delete_removes && key == keys::kDelete);
    if (removes && !edit.text.empty()) {
      edit.text.pop_back();
    } else if (IsTextKey(key) && edit.text.size() < rules.budget) {
      edit.text += key;
    }
    if (rules.cut_long_text && edit.text.size() > rules.budget) edit.text.resize(rules.budget);
    edit.untouched = std::min(edit.untouched, edit.text.size());
  }
}

}  // namespace gsedit
