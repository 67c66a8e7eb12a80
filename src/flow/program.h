#pragma once
// The whole run: file selector (or the file from the command line), opening
// and identification, then the main menu until Quit.

#include <optional>
#include <string>
#include <utility>

#include "console/console.h"

namespace gsedit {

struct ProgramOptions {
  ProgramOptions() = default;
  // The options of a run on this file (or the selector, for nothing).
  ProgramOptions(std::optional<std::string> path) : rom_path(std::move(path)) {}

  std::optional<std::string> rom_path;  // skip the selector and open this file
  // Open the file for reading only: nothing is written, not even the credit.
  bool read_only = false;
  // Leave the credit out: the main menu writes nothing of its own, so the
  // file changes only where an editor writes.
  bool no_credit = false;
  // Copy the file beside itself before the run's first write.
  bool backup = false;
  // When the run ends, write a patch from the file as opened to the file as
  // it is then (BPS or IPS by the name's ending).
  std::optional<std::string> patch_path;
};

// Runs the program on the console; returns the exit status when it ends the
// normal ways (Quit, the N answer, the error screen). A fatal file failure
// (RomError) becomes a ProgramExit carrying its report; ProgramExit (signals,
// programming errors) passes through to main, which restores the terminal and
// prints the message. A run that has something to say once the terminal is
// back (the backup's name, the patch written) ends as a ProgramExit too, with
// the status it would have returned.
int RunProgram(Console& console, const ProgramOptions& options);

}  // namespace gsedit
