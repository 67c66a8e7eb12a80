#include "flow/main_menu.h"

#include <string>
#include <string_view>
#include <vector>

#include "build_settings.h"
#include "console/file_name_display.h"
#include "core/exit.h"
#include "editors/editors.h"
#include "flow/opening.h"
#include "rom/identify.h"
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

using Editor = void (*)(Session&);

struct MenuEntry {
  char key;
  std::string_view label;
  Editor editor;
};

constexpr MenuEntry kFirstColumn[] = {
    {'1', "Pokemon Name", NameEditor},
    {'2', "Pokedex Entry", PokedexEditor},
    {'3', "Items", ItemEditor},
    {'4', "Starting Pokemon", StarterEditor},
    {'5', "Levels Pokemon Learn Attacks", LearnsetEditor},
    {'6', "Town Map Editor", TownMapEditor},
    {'7', "Evolution Editor", EvolutionEditor},
};

// The editors of the second column, beside the first column's rows from the
// top, so that the first column's rows keep their text.
const std::vector<MenuEntry>& SecondColumn() {
  static const std::vector<MenuEntry> entries{
      {'8', "Base Stats", BaseStatsEditor}, {'9', "Attack Data", MoveDataEditor},
      {'A', "TMs and HMs", TmHmEditor},     {'B', "Wild Pokemon", WildMonsEditor},
      {'C', "Trainers", TrainerEditor},
  };
  return entries;
}

constexpr int kSecondColumnAt = 41;  // the column of its keys

void DrawMenu(Session& session) {
  Console& console = session.console;
  console.PrintLine(std::string("gsedit ") + kVersion);
  console.PrintLine(FileRow(session.rom));
  console.PrintText("This rom has been detected as ");
  console.PrintLine(VersionText(session.version));
  console.PrintLine();
  console.PrintLine("What would you like to edit?");
  const int first_row = console.cursor_row();
  for (const MenuEntry& entry : kFirstColumn) {
    console.PrintLine(std::string(1, entry.key) + ") " + std::string(entry.label));
  }
  console.PrintLine("Q) Quit");
  console.PrintLine();
  console.PrintLine("Please make a selection");
  const int row = console.cursor_row();
  const int column = console.cursor_column();
  int at = first_row;
  for (const MenuEntry& entry : SecondColumn()) {
    console.MoveCursor(at++, kSecondColumnAt);
    console.PrintText(std::string(1, entry.key) + ") " + std::string(entry.label));
  }
  console.MoveCursor(row, column);
}

// The editor for a menu key, or nullptr.
Editor EditorFor(char key) {
  for (const MenuEntry& entry : kFirstColumn) {
    if (entry.key == key) return entry.editor;
  }
  for (const MenuEntry& entry : SecondColumn()) {
    if (entry.key == key) return entry.editor;
  }
  return nullptr;
}

}  // namespace

void MenuReset(Session& session, Credit credit) {
  // What another program wrote meanwhile is what the editors show and what
  // the credit patch goes over; tables it moved are found again. A file it
  // put under the name that holds another game, or no game known, ends the
  // run before anything is written into it.
  if (session.rom.RefreshIfChanged()) {
    const RomFile& rom = session.rom;
    const GameVersion now =
        IdentifyImage(rom.ReadAt(kTitleOffset, kHeaderLength), rom.size()).version;
    if (now != session.version) {
      throw ProgramExit{kExitFailure,
                        "gsedit: " + FileNameForMessage(rom.name()) + ": another program put " +
                            (now == GameVersion::kUnknown ? "an image of no known game"
                                                          : "another game's image") +
                            " under this name; nothing was written"};
    }
    session.layout = LocateLayout(rom.bytes(), session.version);
  }
  session.code_to_text = BuildCodeToText();
  session.console.EnterTextMode();
  session.console.ClearScreen();
  // A read-only run writes nothing, the credit neither; nor does a run on an
  // image whose copyright tiles are not where the credit may go.
  if (session.rom.read_only()) return;
  if (credit == Credit::kWrite && session.layout[Table::kCopyrightGFX].available()) {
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
