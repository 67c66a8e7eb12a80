#pragma once
// The hub: every entry resets the run's shared state, writes the credit
// patch (unless told not to), shows the banner and the seven editors, and
// waits for a key.

#include "editors/editors.h"

namespace gsedit {

// Whether a menu entry writes the credit patch (--no-credit: never).
enum class Credit { kWrite, kSkip };

// Rebuilds the character table, returns to a cleared text screen, writes the
// credit patch (kWrite, on a file open for writing) and flushes the ROM to
// the disk.
void MenuReset(Session& session, Credit credit = Credit::kWrite);

// Runs until Q, which clears the screen and closes the ROM; returns the exit
// status.
int MainMenu(Session& session, Credit credit = Credit::kWrite);

}  // namespace gsedit
