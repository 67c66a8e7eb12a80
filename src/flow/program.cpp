#include "flow/program.h"

#include <cstring>

#include "console/file_name_display.h"
#include "flow/file_selector.h"
#include "flow/main_menu.h"
#include "flow/opening.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "editors/editors.h"

namespace gsedit {

int RunProgram(Console& console, const ProgramOptions& options) {
  try {
    std::string name;
    if (options.rom_path) {
      name = *options.rom_path;
    } else {
      HostDirectory directory;
      name = FileSelector(console, directory);
    }
    if (const TestOpenResult test = TestOpen(name); test.code != 0) {
      ShowOpenError(console, name, test.code);
      // The screen shows only the code; the reason follows once the
      // terminal is back.
      throw ProgramExit{kExitFailure, "gsedit: " + FileNameForMessage(name) + ": " +
                                          std::strerror(test.host_error)};
    }
    RomFile rom;
    rom.Open(name);
    const std::optional<GameVersion> version = IdentifyRom(console, rom);
    if (!version) {
      rom.Close();
      return kExitOk;
    }
    Session session{console, rom, *version};
    session.layout = LocateLayout(rom.ReadBytes(1, static_cast<int>(rom.size())), *version);
    return MainMenu(session);
  } catch (const RomError& error) {
    throw ProgramExit{kExitFailure, std::string("gsedit: ") + error.what()};
  }
}

}  // namespace gsedit
