#pragma once
// The whole run: file selector (or the file from the command line), opening
// and identification, then the main menu until Quit.

#include <optional>
#include <string>

#include "console/console.h"

namespace gsedit {

struct ProgramOptions {
  std::optional<std::string> rom_path;  // skip the selector and open this file
};

// Runs the program on the console; returns the exit status when it ends the
// normal ways (Quit, the N answer, the error screen). A fatal file failure
// (RomError) becomes a ProgramExit carrying its report; ProgramExit (signals,
// programming errors) passes through to main, which restores the terminal and
// prints the message.
int RunProgram(Console& console, const ProgramOptions& options);

}  // namespace gsedit
