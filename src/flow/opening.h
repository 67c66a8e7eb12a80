#pragma once
// Between the file selector and the main menu: the read-only test open with
// its error screen, and the identification of the game by its header.

#include <optional>
#include <string>

#include "console/console.h"
#include "rom/game_version.h"
#include "rom/rom_file.h"

namespace gsedit {

// The code the error screen shows for a host error (errno) of the test open.
int OpenErrorCode(int host_error);

struct TestOpenResult {
  int code = 0;        // 0 when the file opened; else the error screen's code
  int host_error = 0;  // the host's errno behind the code; 0 for not a file
};

// Opens the file for reading only and closes it at once; a directory, and
// anything else that is not a regular file (a device, pipe or socket, which is
// not even opened), counts as a failure. Never creates anything.
TestOpenResult TestOpen(const std::string& name);

// The error screen; the program ends after it with the screen as it is.
void ShowOpenError(Console& console, const std::string& name, int code);

// Reads the header and decides the version; an unknown image gets the warning
// and the Y/N question. Returns nothing when the user answers N (the screen is
// then cleared). A file with a game's title that is shorter than the games'
// 2 MiB is cut short: the editors' writes would land past its end (refused),
// so it counts as unknown.
std::optional<GameVersion> IdentifyRom(Console& console, const RomFile& rom);

// The banner text of a version, in code page 437.
std::string VersionText(GameVersion version);

}  // namespace gsedit
