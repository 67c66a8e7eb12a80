#pragma once
// Runs one text editor straight on a scenario's image, as the main menu
// starts it, with a session whose decode table is freshly built.

#include <functional>

#include "flow/rom_file.h"
#include "flow/session.h"
#include "support/scenario.h"

namespace gsedit::testing {

// Returns false when the script ran out while the editor was still running.
// `session_check` sees the session after the editor returned.
inline bool RunEditor(Scenario& scenario, void (*editor)(Session&),
                      const std::function<void(const Session&)>& session_check = {}) {
  RomFile rom;
  rom.Open(scenario.path());
  Session session{scenario.console, rom};
  try {
    editor(session);
  } catch (const ScriptEnded& ended) {
    if (ended.poll_limit) throw;
    rom.Close();
    return false;
  }
  if (session_check) session_check(session);
  rom.Close();
  return true;
}

}  // namespace gsedit::testing
