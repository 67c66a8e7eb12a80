#include "flow/main_menu.h"

#include <string>

#include "build_settings.h"
#include "console/file_name_display.h"
#include "core/exit.h"
#include "editors/editors.h"
#include "flow/opening.h"
#include "rom/tables/copyright_gfx.h"

namespace gsedit {
namespace {

// The open file's name as the screen shows it, marked when it is read-only;
// a name too long for the row keeps its end, where the file's own name is.
std::string FileRow(const RomFile& rom) {
  const std::string mark = rom.read_only() ? " (read-only)" : "";
  std::string name = FileNameForDisplay(rom.name());
  const std::size_t room = static_cast<std::size_t>(kTextCols) - mark.size();
  if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
  return name + mark;
}

void DrawMenu(Session& session) {
  Console& console = session.console;
  console.PrintLine(std::string("gsedit ") + kVersion);
  console.PrintLine(FileRow(session.rom));
  console.PrintText("This rom has been detected as ");
  console.PrintLine(VersionText(session.version));
  console.PrintLine();
  console.PrintLine("What would you like to edit?");
  console.PrintLine("1) Pokemon Name");
  console.PrintLine("2) Pokedex Entry");
  console.PrintLine("3) Items");
  console.PrintLine("4) Starting Pokemon");
  console.PrintLine("5) Levels Pokemon Learn Attacks");
  console.PrintLine("6) Town Map Editor");
  console.PrintLine("7) Evolution Editor");
  console.PrintLine("Q) Quit");
  console.PrintLine();
  console.PrintLine("Please make a selection");
}

using Editor = void (*)(Session&);

// The editor for a menu key, or nullptr.
Editor EditorFor(char key) {
  switch (key) {
    case '1':
      return NameEditor;
    case '2':
      return PokedexEditor;
    case '3':
      return ItemEditor;
    case '4':
      return StarterEditor;
    case '5':
      return LearnsetEditor;
    case '6':
      return TownMapEditor;
    case '7':
      return EvolutionEditor;
    default:
      return nullptr;
  }
}

}  // namespace

void MenuReset(Session& session, Credit credit) {
  // What another program wrote meanwhile is what the editors show and what
  // the credit patch goes over; tables it moved are found again.
  if (session.rom.RefreshIfChanged())
    session.layout = LocateLayout(session.rom.bytes(), session.version);
  session.code_to_text = BuildCodeToText();
  session.console.EnterTextMode();
  session.console.ClearScreen();
  // A read-only run writes nothing, the credit neither.
  if (session.rom.read_only()) return;
  if (credit == Credit::kWrite) {
    WriteCreditPatch(session.rom, CreditFor(session.version),
                     session.layout.Offset(Table::kCopyrightGFX));
  }
  // Every change an editor made is on the disk once the menu is back.
  session.rom.Sync();
}

int MainMenu(Session& session, Credit credit) {
  for (;;) {
    MenuReset(session, credit);
    DrawMenu(session);
    Editor editor = nullptr;
    while (editor == nullptr) {
      const std::string key = session.console.PollKey();
      if (key.size() != 1) continue;  // nothing, or an extended key
      char c = key[0];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c == 'Q') {
        session.console.ClearScreen();
        session.rom.Close();
        return kExitOk;
      }
      editor = EditorFor(c);
    }
    editor(session);
  }
}

}  // namespace gsedit
