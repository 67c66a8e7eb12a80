#pragma once
// Whole runs of the program for the text editor scenarios: the script opens
// an editor from the main menu, and the run ends by Quit once the menu is
// back on the screen.

#include <string>

#include "core/exit.h"
#include "editors/editors.h"
#include "rom/rom_file.h"
#include "support/scenario.h"

namespace gsedit::testing {

// True when the snapshot shows the main menu (its first column: the second
// one stands beside its rows).
inline bool ShowsMainMenu(const Snapshot& s) {
  const auto first = [&s](int row) { return s.Trimmed(row, 1, 40); };
  return s.Trimmed(1) == "gsedit 0.1.0" && s.Trimmed(5) == "What would you like to edit?" &&
         first(6) == "1) Pokemon Name" && first(9) == "4) Starting Pokemon" &&
         s.Trimmed(13) == "Q) Quit" && s.Trimmed(15) == "Please make a selection";
}

// Appends "Q" at the menu and runs the program. True when it ended by Quit
// from the main menu, drawn again after the editor's last key.
inline bool RunToQuit(Scenario& s) {
  s.host.Mark("menu after the editor").Key("Q");
  return s.Run() == kExitOk && ShowsMainMenu(s.host.At("menu after the editor"));
}

// The game title that the program identifies without a question.
inline void PutGoldTitle(std::vector<std::uint8_t>& image) {
  const std::string title = "POKEMON_GLDAAUE";  // the title and Gold's English game code
  if (image.size() < 0x134 + title.size()) image.resize(0x134 + title.size(), 0);
  std::copy(title.begin(), title.end(), image.begin() + 0x134);
}

// Runs one editor alone on the scenario's file, as the menu starts it, and
// leaves its last screen in place: the menu would clear at once what an
// editor prints just before it returns. False when the script ran out.
inline bool RunEditorAlone(Scenario& s, void (*editor)(Session&)) {
  RomFile rom;
  rom.Open(s.path());
  RomLayout layout = KnownLayout(GameVersion::kGold);
  Session session{s.console, rom, layout};
  try {
    editor(session);
  } catch (const ScriptEnded& ended) {
    if (ended.poll_limit) throw;
    return false;
  }
  rom.Close();
  return true;
}

}  // namespace gsedit::testing
