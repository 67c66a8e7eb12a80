// gsedit: edits a Pokemon Gold or Silver ROM image in place, in a terminal.

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "core/exit.h"
#include "flow/command_line.h"
#include "flow/fix_checksums.h"
#include "flow/program.h"
#include "flow/rom_diff.h"
#include "flow/rom_info.h"
#include "frontends/terminal/terminal.h"

namespace {

void PrintMessage(const std::string& message) {
  if (message.empty()) return;
  std::fputs(message.c_str(), stderr);
  if (message.back() != '\n') std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  const gsedit::CommandLine command = gsedit::ParseCommandLine(argc, argv);
  switch (command.action) {
    case gsedit::CommandLine::Action::kHelp:
    case gsedit::CommandLine::Action::kVersion:
      std::fputs(command.text.c_str(), stdout);
      return gsedit::kExitOk;
    case gsedit::CommandLine::Action::kUsageError:
      std::fputs(command.text.c_str(), stderr);
      return gsedit::kExitUsage;
    case gsedit::CommandLine::Action::kFixChecksums:
      try {
        std::fputs(gsedit::FixChecksums(command.options).c_str(), stdout);
        return gsedit::kExitOk;
      } catch (const gsedit::ProgramExit& exit) {
        PrintMessage(exit.message);
        return exit.status;
      }
    case gsedit::CommandLine::Action::kInfo:
      return gsedit::PrintRomInfo(*command.options.rom_path);
    case gsedit::CommandLine::Action::kDiff:
      return gsedit::PrintRomDiff(command.diff_old, command.diff_new);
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
