#pragma once
// The command line: no argument runs the file selector; one file name skips
// it; --info FILE reports on the image; --fix-checksums FILE mends the
// checksums without the terminal; --diff OLD NEW compares two images;
// --dump FILE [OUT] writes the tables as text; --apply TEXT FILE puts such
// a text into the image (-n/--dry-run, --force, --backup, --patch OUT);
// --export-pictures FILE DIR writes the Pokemon's pictures as PNG files;
// --help (-h) and --version (-V) answer and end; --read-only, --no-credit, --backup
// and --patch OUT go with a run.

#include <string>

#include "flow/program.h"

namespace gsedit {

struct CommandLine {
  enum class Action {
    kRun,
    kInfo,
    kFixChecksums,
    kDiff,
    kDump,
    kApply,
    kExportPictures,
    kHelp,
    kVersion,
    kUsageError
  } action = Action::kRun;
  ProgramOptions options;  // kInfo, kFixChecksums: the file in options.rom_path
  // The help, version or usage text to print (help and version to stdout,
  // usage to stderr); empty for kRun.
  std::string text;
  std::string diff_old{}, diff_new{};  // kDiff: the two images
  // kDump: the image in options.rom_path and the text's file (empty: standard
  // output). kApply: the text's file, the image in options.rom_path.
  std::string text_path{};
  bool dry_run = false;      // kApply: write nothing
  bool force = false;        // kApply: take a header of another game or layout
  std::string export_dir{};  // kExportPictures: the folder; the image in diff_old
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace gsedit
