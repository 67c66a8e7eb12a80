#include "flow/program.h"

#include <cstring>

#include "console/file_name_display.h"
#include "core/exit.h"
#include "editors/editors.h"
#include "flow/file_selector.h"
#include "flow/main_menu.h"
#include "flow/opening.h"
#include "flow/sharing.h"
#include "rom/layout.h"
#include "rom/rom_file.h"

namespace gsedit {
namespace {

int RunOnFile(Console& console, const ProgramOptions& options, RomFile& rom, RunSharing& sharing) {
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
                                        (test.host_error == 0 ? "not a regular file"
                                                              : std::strerror(test.host_error))};
  }
  rom.Open(name, options.read_only ? RomAccess::kReadOnly : RomAccess::kReadWrite);
  sharing.Opened(rom);
  const std::optional<GameVersion> version = IdentifyRom(console, rom);
  if (!version) {
    rom.Close();
    return kExitOk;
  }
  // The main menu's first entry writes the credit patch (without it, an
  // editor may write next): the backup comes first.
  if (!rom.read_only()) sharing.BeforeFirstWrite(rom);
  RomLayout layout = LocateLayout(rom.bytes(), *version);
  Session session{console, rom, layout, *version};
  return MainMenu(session, options.no_credit ? Credit::kSkip : Credit::kWrite);
}

}  // namespace

int RunProgram(Console& console, const ProgramOptions& options) {
  RunSharing sharing(options);
  RomFile rom;
  int status = kExitOk;
  std::string message;
  bool exited = false;
  try {
    status = RunOnFile(console, options, rom, sharing);
  } catch (const RomError& error) {
    status = kExitFailure;
    message = std::string("gsedit: ") + error.what();
    exited = true;
  } catch (const ProgramExit& exit) {
    status = exit.status;
    message = exit.message;
    exited = true;
  } catch (...) {
    // A programming error: the patch still tells what the run changed.
    int ignored = status;
    sharing.Finish(rom, ignored);
    throw;
  }
  const std::string notes = sharing.Finish(rom, status);
  if (!exited && notes.empty()) return status;
  if (!message.empty() && message.back() != '\n' && !notes.empty()) message += '\n';
  throw ProgramExit{status, message + notes};
}

}  // namespace gsedit
