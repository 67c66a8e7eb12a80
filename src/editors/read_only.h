#pragma once
// The one check every editor makes at its write: a file opened read-only
// takes no write, and the screen says so.

#include <string_view>

#include "editors/editors.h"

namespace gsedit {

inline constexpr std::string_view kReadOnlyMessage = "Opened read-only: nothing was written.";

enum class AfterRefusal {
  kWaitKey,  // the editor clears the screen next: the message waits for a key
  kGoOn,     // the screen stays (the town map): the message stays with it
};

// Whether the editor may write now. On a read-only file, prints the message
// where the cursor stands and returns false: the editor goes on as after N.
inline bool MayWrite(Session& session, AfterRefusal after = AfterRefusal::kWaitKey) {
  if (!session.rom.read_only()) return true;
  if (after == AfterRefusal::kWaitKey) {
    session.console.PrintLine(kReadOnlyMessage);
    session.console.WaitKey();
  } else {
    session.console.PrintText(kReadOnlyMessage);
  }
  return false;
}

}  // namespace gsedit
