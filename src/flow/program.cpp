#include "flow/program.h"

#include "flow/file_selector.h"
#include "flow/main_menu.h"
#include "flow/opening.h"
#include "flow/rom_file.h"
#include "flow/session.h"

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
    if (const int code = TestOpen(name); code != 0) {
      ShowOpenError(console, name, code);
      return kExitFailure;
    }
    RomFile rom;
    rom.Open(name);
    const std::optional<GameVersion> version = IdentifyRom(console, rom);
    if (!version) {
      rom.Close();
      return kExitOk;
    }
    Session session{console, rom, *version};
    return MainMenu(session);
  } catch (const RomError& error) {
    throw ProgramExit{kExitFailure, std::string("gsedit: ") + error.what()};
  }
}

}  // namespace gsedit
