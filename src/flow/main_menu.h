#pragma once
// The hub: every entry resets the run's shared state, writes the credit
// patch, shows the banner and the seven editors, and waits for a key.

#include "editors/editors.h"

namespace gsedit {

// Rebuilds the character table, returns to a cleared text screen, writes the
// credit patch and flushes the ROM to the disk.
void MenuReset(Session& session);

// Runs until Q, which clears the screen and closes the ROM; returns the exit
// status.
int MainMenu(Session& session);

}  // namespace gsedit
