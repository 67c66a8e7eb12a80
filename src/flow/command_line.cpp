#include "flow/command_line.h"

#include <string_view>

#include "build_settings.h"

namespace gsedit {
namespace {

std::string ProgramName(int argc, const char* const* argv) {
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return "gsedit";
  std::string_view name = argv[0];
  const auto slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return std::string(name);
}

std::string Usage(const std::string& program) {
  return "Usage: " + program +
         " [FILE]\n"
         "       " +
         program + " --help | --version\n";
}

std::string Help(const std::string& program) {
  return Usage(program) +
         "\n"
         "Edits a Pokemon Gold or Silver Game Boy Color ROM image in place.\n"
         "Without FILE, lists the current directory to pick the image from;\n"
         "with FILE, opens that image directly. Changes are written into the\n"
         "file at once; there is no backup and no undo.\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n";
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  const std::string program = ProgramName(argc, argv);
  CommandLine result;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] == nullptr ? std::string_view{} : argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
      continue;
    }
    if (!options_done && arg == "--help") {
      return {CommandLine::Action::kHelp, {}, Help(program)};
    }
    if (!options_done && arg == "--version") {
      return {CommandLine::Action::kVersion, {}, program + " " + kVersion + "\n"};
    }
    // "-" alone is a file name like any other; every other dash word is an option.
    if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return {CommandLine::Action::kUsageError,
              {},
              program + ": unknown option '" + std::string(arg) + "'\n" + Usage(program)};
    }
    if (result.options.rom_path) {
      return {CommandLine::Action::kUsageError,
              {},
              program + ": only one file may be given\n" + Usage(program)};
    }
    result.options.rom_path = std::string(arg);
  }
  return result;
}

}  // namespace gsedit
