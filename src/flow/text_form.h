#pragma once
// gsedit --dump FILE [OUT] and gsedit --apply TEXT FILE: every table gsedit
// knows as lines of text, and such lines put back into an image. The header
// names the game and where each table was found; the tables follow in a
// fixed order, each through its module's TableText (rom/tables/text_form.h).

#include <string>
#include <vector>

#include "flow/program.h"
#include "rom/rom_file.h"

namespace gsedit {

// The whole text of an open image. Throws RomError for a file that is no
// image of the three games.
std::string DumpText(const RomFile& rom);

struct ApplyOptions {
  std::string text_path;  // "-": standard input
  bool dry_run = false;   // print what would change, write nothing
  bool force = false;     // take a header of another game or layout
};

// What applying a text to an image does: the lines --diff would print for
// the change, or the errors ("LINE:COLUMN: why", in line order). `changed`
// holds the image as the text leaves it.
struct TextApplied {
  std::vector<std::string> errors;
  std::vector<std::string> diff;
  std::vector<std::uint8_t> changed;
};

// Applies a text to the open image in memory only.
TextApplied ApplyText(const RomFile& rom, const std::string& text, bool force);

// --dump: opens FILE for reading only, writes the text to OUT (whole, through
// a temporary name) or to standard output. Returns the exit status; failures
// on standard error.
int RunDump(const std::string& rom_path, const std::string* out_path);
// --apply: opens FILE as an editor does (lock, regular files only), applies
// the text and makes the one write, with --backup and --patch as a run has
// them. Prints the change on standard output, errors on standard error.
int RunApply(const ProgramOptions& options, const ApplyOptions& apply);

}  // namespace gsedit
