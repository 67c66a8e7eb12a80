#pragma once
// P at a screen's yes/no question: the picture view over it, then the
// screen back as it was and the question still waiting.

#include <string>

#include "editors/editors.h"
#include "editors/picture_view.h"

namespace gsedit {

// Waits for Y or N (either case), as WaitYesNo does; P shows Pokemon
// `species`'s pictures in the meantime.
inline char WaitYesNoOrPictures(Session& session, int species) {
  Console& console = session.console;
  for (;;) {
    const std::string key = console.PollKey();
    if (key.size() != 1) continue;
    char c = key[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'Y' || c == 'N') return c;
    if (c != 'P') continue;
    const TextGrid text = console.text();
    const int row = console.cursor_row(), column = console.cursor_column();
    const int foreground = console.foreground(), background = console.background();
    PictureView(session, species);
    console.RestoreTextScreen(text, row, column, foreground, background);
  }
}

// Prints the question, waits as above and ends the line with the answer.
inline char AskYesNoOrPictures(Session& session, const std::string& question, int species) {
  session.console.PrintText(question);
  const char answer = WaitYesNoOrPictures(session, species);
  session.console.PrintLine(std::string(1, answer));
  return answer;
}

}  // namespace gsedit
