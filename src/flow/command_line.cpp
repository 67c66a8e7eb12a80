/*
 * Turns the program's arguments into a CommandLine value; help, version and error texts travel
 * back in its text member. Parsing runs in two stages. The loop over the words records flags,
 * collects plain names in order, and returns early for help, version or a word it must refuse. The
 * checks after it decide which mode was meant, refuse combinations that contradict each other, and
 * hand the names to the members that mode reads. Because those checks wait for the last word, a
 * mode's option may stand before or after its file names.
 */
#include "flow/command_line.h"

#include <string_view>
#include <vector>

#include "build_settings.h"
#include "console/file_name_display.h"
#include "rom/patch_format.h"

namespace gsedit {
namespace {

// The name that opens the messages and the usage lines is the part of argv[0] after its last
// slash. A process can be started with no argv[0] or with an empty one, and those cases fall back
// to the fixed name before argv[0] is read as text.
std::string ProgramName(int argc, const char* const* argv) {
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return "gsedit";
  std::string_view name = argv[0];
  const auto slash = name.rfind('/');
  // In "/usr/bin/gsedit" the last slash is at index 8, so nine characters go, the slash included,
  // and "gsedit" is left. A name without a slash stays whole.
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return FileNameForMessage(name);
}

// Shared by Help, which puts it on top, and by the usage errors, which end with it, so an option
// entered here shows in both. The seven blanks that begin the later lines match the width of
// "Usage: ".
std::string Usage(const std::string& program) {
  return "Usage: " + program +
         " [FILE] [--read-only | --backup] [--no-credit] [--patch OUT]\n"
         "       " +
         program +
         " --fix-checksums FILE [--backup] [--patch OUT]\n"
         "       " +
         program +
         " --info FILE\n"
         "       " +
         program +
         " --diff OLD NEW\n"
         "       " +
         program +
         " --dump FILE [OUT]\n"
         "       " +
         program +
         " --apply TEXT FILE [-n | --dry-run] [--force] [--backup] [--patch OUT]\n"
         "       " +
         program +
         " --export-pictures FILE DIR\n"
         "       " +
         program + " -h | --help | -V | --version\n";
}

// What this text says about options that go together has to agree with the checks in
// ParseCommandLine. Nothing ties the two, so a change to one needs the same change in the other.
std::string Help(const std::string& program) {
  return Usage(program) +
         "\n"
         "Edits a Pokemon Gold, Silver or Crystal (Game Boy Color) ROM image in place:\n"
         "Pokemon names, Pokedex texts, item names, the starting Pokemon, the attacks\n"
         "learnt by level, the two town maps, the evolutions, the trainers' parties,\n"
         "the attacks' data, the TM/HM list, the wild Pokemon of each map, and the\n"
         "base stats with the TM/HM learnsets.\n"
         "\n"
         "Without FILE, lists the current folder to pick the image from (arrow keys,\n"
         "Enter; Esc ends gsedit, writing nothing); with FILE, opens that image\n"
         "directly. Needs a terminal of at least 80 x 25; the town map shows every\n"
         "pixel in 320 x 100.\n"
         "\n"
         "P in the evolution editor, and at the name and starter editors' first\n"
         "question, shows the Pokemon's front and back pictures in its colours.\n"
         "\n"
         "Esc or Q leaves the item browser. The level-up attack, evolution, trainer,\n"
         "wild Pokemon and base stats editors save on Esc; Q leaves them without\n"
         "saving (asking first when something changed). An item name may take its\n"
         "own bytes and those that shorter names gave up at the end of the list, 12\n"
         "letters at most. A party that grows takes the free space at the end of its\n"
         "bank; the rival's parties name the starters and are changed in the trainer\n"
         "editor (C), not by 4. In the base stats editor (8) Up/Down pick a field,\n"
         "Left/Right change it by one, Page Up/Down by ten, Enter types a number or a\n"
         "name; Tab shows the TM/HM grid, where Space toggles an entry.\n"
         "\n"
         "The attack data (9) and TM/HM (A) editors: Up/Down pick a field or an\n"
         "entry, Left/Right change it by one, Page Up/Down by ten, Enter types a value\n"
         "(a number or a name; accuracy and effect chance in percent); values out of\n"
         "range, 0 and an attack twice in the TM/HM list are refused. Both save on\n"
         "Esc; Q leaves without saving.\n"
         "\n"
         "The name, Pokedex and item editors type letters, digits, space and\n"
         ". , - ! ? ' ( ) : ; [ ] / &; e acute, the male and female signs and the yen\n"
         "sign as the terminal sends them, or as ^ then e, m, f or y.\n"
         "\n"
         "Every confirmed change is written into the file at once, and every visit to\n"
         "the main menu writes gsedit's credit into the game's copyright screen\n"
         "(not with --no-credit).\n"
         "There is no undo: keep a copy of your ROM, or let --backup make one.\n"
         "\n"
         "  -r, --read-only      open FILE for reading only: the editors show what they\n"
         "                       would write and write nothing, not even the credit; a\n"
         "                       patch of such a run is empty; not with --backup\n"
         "  --no-credit          write no credit into the game: a file opened and quit\n"
         "                       stays as it was, and a patch holds only your changes\n"
         "  --backup             before the first write, copy FILE beside itself as\n"
         "                       FILE.YYYYMMDD-HHMMSS.bak; its name is printed at the end\n"
         "  --patch OUT          when the run ends, write OUT: a patch from the file as\n"
         "                       opened to the file as it is then (OUT ends in .bps or\n"
         "                       .ips; IPS cannot shrink a file or pass 16 MiB)\n"
         "  --fix-checksums FILE recompute the header and global checksums and the\n"
         "                       Stadium block, write those that changed, print them,\n"
         "                       and exit (no terminal needed)\n"
         "  --info FILE          show the game, version and language found in FILE and\n"
         "                       where each table lies (found through the game's code or\n"
         "                       the version's known offset) and whether each checksum\n"
         "                       holds, the trainers' parties' free space; opens no\n"
         "                       editor, writes nothing\n"
         "  --diff OLD NEW       print what differs between two images of the same game,\n"
         "                       one line per change in the game's terms (names, Pokedex\n"
         "                       lines, starters, level-up attacks, evolutions, wild\n"
         "                       Pokemon, map cells, copyright tiles, trainers' parties,\n"
         "                       base stats and TM/HM learnsets, checksums, other\n"
         "                       bytes); exit 0\n"
         "                       when equal, 1 when they differ, 2 on trouble\n"
         "  --dump FILE [OUT]    write every table of FILE as text, one fact a line\n"
         "                       (\"pokemon 1 name: \\\"BULBASAUR\\\"\"), to OUT or standard "
         "output\n"
         "  --apply TEXT FILE    change FILE so that every line of TEXT holds (lines\n"
         "                       that name a record change only what they name); print\n"
         "                       the change as --diff does; any line that cannot be\n"
         "                       applied is told with its line and column and nothing\n"
         "                       is written; the change is one write; TEXT - reads\n"
         "                       standard input\n"
         "  -n, --dry-run        with --apply: print the change, write nothing\n"
         "  --force              with --apply: take a text made from another game or\n"
         "                       with the tables elsewhere\n"
         "  --export-pictures FILE DIR\n"
         "                       write every Pokemon's front and back picture (Unown's\n"
         "                       by letter, the egg's) as DIR/NAME/front.png and\n"
         "                       back.png, named as the disassembly names them, 2 bits a\n"
         "                       pixel in the normal colours; writes nothing into FILE\n"
         "  -h, --help           show this text and exit\n"
         "  -V, --version        show the version and exit\n"
         "\n"
         "With NO_COLOR set (not empty) the text screens show no colours, and a\n"
         "selection shows in reverse video or underlined; the town map keeps its own.\n"
         "\n"
         "Exit status: 0 done, 1 the file could not be opened, read or written (or\n"
         "the output could not be written), 2 bad command line, 3 internal error,\n"
         "128+N ended by signal N.\n"
         "The manual page gsedit(1) lists every editor's keys and the error codes.\n";
}

}  // namespace

// The caller has to look at the action before the other members: a refusal or a request for help
// or the version comes back as a fresh value, without the options gathered so far.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  const std::string program = ProgramName(argc, argv);
  CommandLine result;
  // Set by the first "--". From then on the option tests fail and each word lands in files, so "--
  // --info" names a file called "--info", and a second "--" is a file name too.
  bool options_done = false;
  // Builds the answer for a refusal: the program name, the reason, a line end, then the usage
  // text. The three-value lists here and for help and version rely on the member order action,
  // options, text in CommandLine; a member put between these would shift the values.
  const auto usage_error = [&](const std::string& what) {
    return CommandLine{
        CommandLine::Action::kUsageError, {}, program + ": " + what + "\n" + Usage(program)};
  };
  // These modes are noted as flags instead of going into result.action at once, so that the checks
  // after the loop can see two modes asked for together. A single action would keep the last one
  // and lose the conflict.
  bool info = false;
  bool diff = false;
  bool dump = false;
  bool apply = false;
  bool export_pictures = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    // A null entry is read as an empty word, since building a string_view from a null pointer is
    // undefined. An empty word matches no option and is kept as a file name.
    const std::string_view arg = argv[i] == nullptr ? std::string_view{} : argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
      continue;
    }
    if (!options_done && arg == "--backup") {
      result.options.backup = true;
      continue;
    }
    if (!options_done && (arg == "--read-only" || arg == "-r")) {
      result.options.read_only = true;
      continue;
    }
    if (!options_done && arg == "--no-credit") {
      result.options.no_credit = true;
      continue;
    }
    if (!options_done && arg == "--diff") {
      diff = true;
      continue;
    }
    if (!options_done && (arg == "--dump" || arg == "--apply")) {
      (arg == "--dump" ? dump : apply) = true;
      continue;
    }
    // Accepted here without asking for --apply, which may still follow; whether it came is settled
    // after the loop.
    if (!options_done && (arg == "--dry-run" || arg == "-n")) {
      result.dry_run = true;
      continue;
    }
    if (!options_done && arg == "--force") {
      result.force = true;
      continue;
    }
    if (!options_done && arg == "--export-pictures") {
      export_pictures = true;
      continue;
    }
    // The option takes no value of its own: FILE is collected like any plain name and may stand
    // before it. Within the loop this is the one assignment to result.action, so a later test
    // against kRun asks whether --fix-checksums was given.
    if (!options_done && arg == "--fix-checksums") {
      result.action = CommandLine::Action::kFixChecksums;
      continue;
    }
    // Both spellings end in out: "--patch a.ips" takes the next word, "--patch=a.ips" the rest of
    // this one. Given twice, the last name stands.
    if (!options_done && (arg == "--patch" || arg.starts_with("--patch="))) {
      std::string_view out;
      if (arg == "--patch") {
        if (i + 1 >= argc || argv[i + 1] == nullptr)
          return usage_error("--patch needs a file name");
        // Stepping i past the name keeps the loop from collecting it as a FILE. The next word is
        // taken whatever it looks like, even one that starts with a dash.
        out = argv[++i];
      } else {
        out = arg.substr(std::string_view("--patch=").size());
      }
      // Here it matters only whether the name tells a format; the format itself is dropped.
      // Testing this early refuses an unusable name before a run has changed anything.
      PatchFormat format{};
      if (!PatchFormatOf(out, format)) {
        return usage_error("the patch name must end in .bps or .ips: '" + FileNameForMessage(out) +
                           "'");
      }
      result.options.patch_path = std::string(out);
      continue;
    }
    if (!options_done && (arg == "--help" || arg == "-h")) {
      // Answers at once, so the words after it go unread: "--help --bogus" gives the help, while
      // "--bogus --help" stops at the unknown option.
      return {CommandLine::Action::kHelp, {}, Help(program)};
    }
    if (!options_done && (arg == "--version" || arg == "-V")) {
      return {CommandLine::Action::kVersion, {}, program + " " + kVersion + "\n"};
    }
    if (!options_done && arg == "--info") {
      info = true;
      continue;
    }
    // "-" alone is a file name like any other; every other dash word is an option.
    if (!options_done && arg.size() > 1 && arg[0] == '-') {
      // Short options are not taken apart: "-rn" is compared as one word and is refused here,
      // where "-r -n" would pass the loop.
      return usage_error("unknown option '" + FileNameForMessage(arg) + "'");
    }
    files.emplace_back(arg);
  }
  // Settled before the modes are told apart, so the export, diff and single-file branches need not
  // look at these two flags again. With both flags present the message names --dry-run.
  if ((result.dry_run || result.force) && !apply) {
    return usage_error(std::string(result.dry_run ? "--dry-run" : "--force") +
                       " goes with --apply");
  }
  // Once the first check has passed, exactly one of the two flags is set, so the rest of the block
  // tells the modes apart by looking at dump alone.
  if (dump || apply) {
    if (dump && apply) return usage_error("--dump and --apply do not go together");
    if (diff || info || export_pictures || result.action != CommandLine::Action::kRun ||
        result.options.no_credit)
      return usage_error(std::string(dump ? "--dump" : "--apply") + " goes with no other mode");
    if (result.options.read_only) {
      return usage_error(dump ? "--dump only reads: --read-only is not needed"
                              : "--apply writes: not with --read-only (--dry-run writes nothing)");
    }
    if (dump && (result.options.backup || result.options.patch_path))
      return usage_error("--dump writes nothing into FILE: no --backup or --patch");
    // A trial run makes no change that a copy could guard or a patch could record. A real --apply
    // may carry both options.
    if (apply && result.dry_run && (result.options.backup || result.options.patch_path))
      return usage_error("--dry-run writes nothing: no --backup or --patch");
    // The counts are checked before the names are indexed, so files[0] exists for --dump and
    // files[1] for --apply when they are read below.
    if (dump && (files.empty() || files.size() > 2))
      return usage_error("--dump needs FILE and takes an OUT");
    if (apply && files.size() != 2) return usage_error("--apply needs TEXT and FILE");
    result.action = dump ? CommandLine::Action::kDump : CommandLine::Action::kApply;
    // The usage order decides the index: --dump takes FILE and then OUT, so the image comes first;
    // --apply takes TEXT and then FILE, so it comes second.
    result.options.rom_path = dump ? files[0] : files[1];
    if (dump && files.size() == 2) result.text_path = files[1];
    if (apply) result.text_path = files[0];
    return result;
  }
  if (export_pictures) {
    // Neither --dump nor --apply can be set here, since their block has returned, which is why
    // they are missing from this test.
    if (diff || info || result.action != CommandLine::Action::kRun || result.options.backup ||
        result.options.patch_path || result.options.read_only || result.options.no_credit) {
      return usage_error("--export-pictures takes a file and a folder and no other option");
    }
    if (files.size() != 2) return usage_error("--export-pictures needs a FILE and a folder DIR");
    result.action = CommandLine::Action::kExportPictures;
    // This mode hands its image over in diff_old and leaves rom_path unset, unlike --dump and
    // --apply.
    result.diff_old = files[0];
    result.export_dir = files[1];
    return result;
  }
  if (diff) {
    if (info || result.action != CommandLine::Action::kRun || result.options.backup ||
        result.options.patch_path || result.options.read_only || result.options.no_credit) {
      return usage_error("--diff takes two files and no other option");
    }
    if (files.size() != 2) return usage_error("--diff needs two files, OLD and NEW");
    result.action = CommandLine::Action::kDiff;
    result.diff_old = files[0];
    result.diff_new = files[1];
    return result;
  }
  // What remains is a plain run, --info or --fix-checksums, and each of them works on one image at
  // most.
  if (files.size() > 1) return usage_error("only one file may be given");
  // With no name rom_path stays unset. A plain run accepts that, while the checks further down
  // refuse it for --info and --fix-checksums.
  if (!files.empty()) result.options.rom_path = files[0];
  if (result.options.read_only && result.options.backup) {
    return usage_error(
        "--read-only and --backup do not go together: a read-only run writes nothing");
  }
  if (result.options.read_only && result.action == CommandLine::Action::kFixChecksums) {
    return usage_error("--read-only and --fix-checksums do not go together");
  }
  // --info only reads, whatever else was asked.
  if (info) {
    if (!result.options.rom_path) return usage_error("--info needs a file");
    // Replaces the action that --fix-checksums may have set, so "--info --fix-checksums FILE"
    // reports and mends nothing, and the check that follows no longer applies.
    result.action = CommandLine::Action::kInfo;
  }
  if (result.action == CommandLine::Action::kFixChecksums && !result.options.rom_path) {
    return usage_error("--fix-checksums needs a FILE");
  }
  return result;
}

}  // namespace gsedit
