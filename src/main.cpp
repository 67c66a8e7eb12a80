// gsedit: edits a Pokemon Gold, Silver or Crystal ROM image in place, in a
// terminal.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "core/exit.h"
#include "flow/command_line.h"
#include "flow/export_pictures.h"
#include "flow/fix_checksums.h"
#include "flow/program.h"
#include "flow/rom_diff.h"
#include "flow/rom_info.h"
#include "flow/text_form.h"
#include "frontends/terminal/terminal.h"

namespace {

void PrintMessage(const std::string& message) {
  if (message.empty()) return;
  std::fputs(message.c_str(), stderr);
  if (message.back() != '\n') std::fputc('\n', stderr);
}

// The end of a mode that answers on standard output: output that did not
// all arrive (a full disk, a closed pipe) is a failure of its own, told on
// standard error, with `failure` as the status.
// Output longer than stdout's buffer was written in part already: a write
// that failed then leaves its errno for the reason (the caller clears errno
// before the output).
int EndOutput(int status, int failure) {
  const int earlier = errno;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = flushed ? earlier : errno;
  const bool failed = !flushed || std::ferror(stdout) != 0;
  const bool closed = std::fclose(stdout) == 0;
  const int close_error = errno;
  if (!failed && closed) return status;
  PrintMessage(std::string("gsedit: cannot write the output") +
               (failed && error != 0 ? std::string(": ") + std::strerror(error)
                : !closed            ? std::string(": ") + std::strerror(close_error)
                                     : std::string()));
  return failure;
}

}  // namespace

int main(int argc, char** argv) {
  const gsedit::CommandLine command = gsedit::ParseCommandLine(argc, argv);
  if (command.action != gsedit::CommandLine::Action::kRun) {
    // A reader that went away shows as a failed write (EPIPE), told as any
    // other, instead of ending the program silently.
    std::signal(SIGPIPE, SIG_IGN);
    // The help and the reports go out in one piece at the end, so that a
    // write that fails is told with its reason.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  }
  switch (command.action) {
    case gsedit::CommandLine::Action::kHelp:
    case gsedit::CommandLine::Action::kVersion:
      errno = 0;
      std::fputs(command.text.c_str(), stdout);
      return EndOutput(gsedit::kExitOk, gsedit::kExitFailure);
    case gsedit::CommandLine::Action::kUsageError:
      std::fputs(command.text.c_str(), stderr);
      return gsedit::kExitUsage;
    case gsedit::CommandLine::Action::kFixChecksums:
      try {
        std::fputs(gsedit::FixChecksums(command.options).c_str(), stdout);
        return EndOutput(gsedit::kExitOk, gsedit::kExitFailure);
      } catch (const gsedit::ProgramExit& exit) {
        PrintMessage(exit.message);
        return exit.status;
      }
    case gsedit::CommandLine::Action::kInfo:
      return EndOutput(gsedit::PrintRomInfo(*command.options.rom_path), gsedit::kExitFailure);
    case gsedit::CommandLine::Action::kDiff:
      // As diff does: trouble, not "the images differ".
      return EndOutput(gsedit::PrintRomDiff(command.diff_old, command.diff_new),
                       gsedit::kDiffTrouble);
    case gsedit::CommandLine::Action::kDump:
      return EndOutput(gsedit::RunDump(*command.options.rom_path,
                                       command.text_path.empty() ? nullptr : &command.text_path),
                       gsedit::kExitFailure);
    case gsedit::CommandLine::Action::kApply:
      return EndOutput(
          gsedit::RunApply(command.options, {command.text_path, command.dry_run, command.force}),
          gsedit::kExitFailure);
    case gsedit::CommandLine::Action::kExportPictures:
      return EndOutput(gsedit::ExportPictures(command.diff_old, command.export_dir),
                       gsedit::kExitFailure);
    case gsedit::CommandLine::Action::kRun:
      break;
  }

  // The terminal is given back before any message is printed, so the
  // message lands below the last screen and not inside the program's one.
  // The console outlives the run, so that its last screen is what stays in
  // the terminal.
  std::optional<gsedit::TerminalHost> host;
  std::optional<gsedit::Console> console;
  try {
    host.emplace();
    console.emplace(*host);
    const int status = gsedit::RunProgram(*console, command.options);
    host->Restore(&*console);
    return status;
  } catch (const gsedit::ProgramExit& exit) {
    if (host) host->Restore(console ? &*console : nullptr);
    PrintMessage(exit.message);
    return exit.status;
  } catch (const std::exception& error) {
    if (host) host->Restore(console ? &*console : nullptr);
    PrintMessage(std::string("gsedit: internal error: ") + error.what());
    return gsedit::kExitInternal;
  }
}
