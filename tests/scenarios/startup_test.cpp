// From start-up to the main menu: the selector over a real folder, the test
// open and its error screen, identification, and the command line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "build_settings.h"
#include "core/exit.h"
#include "flow/command_line.h"
#include "flow/opening.h"
#include "flow/program.h"
#include "rom/tables/copyright_gfx.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {
namespace {

namespace fs = std::filesystem;

// Collects the full path of everything below the folder, subfolders included. A set makes two
// listings comparable whatever order the directory iterator returns.
std::set<std::string> FolderContents(const std::string& path) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(path))
    names.insert(entry.path().string());
  return names;
}

TEST(Startup, SelectorIntoASubfolderAndBackThenTheFileThenQuit) {
  Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
  fs::create_directory(s.dir().File("saves"));
  WriteFileBytes(s.dir().File("saves/notes.txt"), {'h', 'i'});
  // Taken after the setup and before the run, so any file the program leaves behind makes the
  // second listing differ.
  const std::set<std::string> before = FolderContents(s.dir().path());
  // The selector's heading is compared with the path after links are resolved, since the temporary
  // folder may itself be reached through one.
  const std::string folder = fs::canonical(s.dir().path()).string();

  // The folder lists ".", "..", "saves" (directories first), "gold.gbc".
  s.host.Mark("top").Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter).Mark("saves");
  // Inside saves the list is ".", "..", "notes.txt": one Down reaches "..", and Enter goes back
  // up.
  s.host.Key(keys::kDown).Key(keys::kEnter).Mark("back");
  // From the first entry three Downs reach gold.gbc, the fourth. Q at the menu then ends the run.
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter).Mark("menu").Key("Q");
  EXPECT_EQ(s.RunWithSelector(), kExitOk) << s.exit_message();

  const Snapshot& top = s.host.At("top");
  EXPECT_EQ(top.Trimmed(1), folder);
  EXPECT_EQ(top.Trimmed(2),
            "Use the up and down arrow keys to select a file/directory, then press enter");
  EXPECT_EQ(top.Trimmed(3), ".              <DIR>");
  EXPECT_EQ(top.Trimmed(4), "..             <DIR>");
  EXPECT_EQ(top.Trimmed(5), "saves          <DIR>");
  // The name is padded to nine columns before its extension: gold and five blanks, notes and four.
  // A folder's name is padded to fifteen before its <DIR>.
  EXPECT_EQ(top.Trimmed(6), "gold     .gbc");
  EXPECT_EQ(top.Trimmed(7), "");

  const Snapshot& saves = s.host.At("saves");
  EXPECT_EQ(saves.Trimmed(1), folder + "/saves");
  EXPECT_EQ(saves.Trimmed(5), "notes    .txt");
  EXPECT_EQ(s.host.At("back").Trimmed(1), folder);
  EXPECT_EQ(s.host.At("menu").Trimmed(3), "This rom has been detected as Pok\x82mon Gold");

  // Only the credit patch changed, and no file came or went (no listing file).
  EXPECT_TRUE(s.UnexpectedChanges().empty());
  const std::vector<std::size_t> changed = DiffOffsets(s.original(), s.Bytes());
  EXPECT_FALSE(changed.empty());
  // The offsets run upwards, so the first and the last bound every change in between.
  EXPECT_GE(changed.front(), kCreditPatchRange.first);
  EXPECT_LE(changed.back(), kCreditPatchRange.last);
  EXPECT_EQ(FolderContents(s.dir().path()), before);
}

// Esc in the selector ends gsedit with status 0: nothing opened, nothing
// written, no file made, the screen clear.
TEST(Startup, EscInTheSelectorEndsTheProgramWritingNothing) {
  // The second pass goes into saves before Esc: there, too, the key ends the program and does not
  // merely lead back to the parent folder.
  for (const bool walked : {false, true}) {
    SCOPED_TRACE(walked ? "in a subfolder" : "at the start");
    Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
    fs::create_directory(s.dir().File("saves"));
    const std::set<std::string> before = FolderContents(s.dir().path());
    if (walked) s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter);
    s.host.Key(keys::kDown).Mark("selector").Key(keys::kEsc);
    // Neither a backup nor a patch: no file was opened.
    ProgramOptions options;
    // With both options set, a run that opened the file would have a backup and a patch to write,
    // and either would show in the folder's listing.
    options.backup = true;
    options.patch_path = s.dir().File("run.bps");
    EXPECT_EQ(s.RunWithSelector(options), kExitOk) << s.exit_message();
    EXPECT_EQ(s.exit_message(), "");
    EXPECT_EQ(s.host.At("selector").Trimmed(24), "Press Esc to quit gsedit");
    // All 25 rows are checked, since the selector had drawn on the first rows and put its hint on
    // row 24.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.Screen().Trimmed(row), "") << "row " << row;
    EXPECT_EQ(s.Bytes(), s.original());
    EXPECT_EQ(FolderContents(s.dir().path()), before);
    // True once the script has been used up, so the program did read the Esc and did not end
    // before it.
    EXPECT_TRUE(s.host.script_done());
  }
}

// ---- The test open and the error screen ----

struct OpenRun {
  // The console keeps a reference to the host. Members are built in the order they are declared,
  // so the host must stay first.
  ScriptedHost host;
  Console console{host};
  // No exit status the tests expect is -1, so a run that sets none cannot pass for a success.
  int status = -1;
  std::string message;
  // The program can end in two ways: RunProgram returns a status, or a ProgramExit carries one up
  // from deeper inside together with a message. Both end in the same fields, so a test need not
  // care which it was. The name is handed over as the file, which leaves the selector out.
  void Run(const std::string& name) {
    try {
      status = RunProgram(console, ProgramOptions{name});
    } catch (const ProgramExit& exit) {
      status = exit.status;
      message = exit.message;
    }
  }
};

TEST(Startup, MissingFileShowsTheErrorScreenAndCreatesNothing) {
  TempDir dir;
  const std::string missing = dir.File("missing.gbc");
  OpenRun run;
  run.Run(missing);
  EXPECT_EQ(run.status, kExitFailure);
  // The error screen stays on the console after the run, so it is captured here and needs no mark
  // in the script.
  const Snapshot s = Capture(run.console);
  EXPECT_EQ(s.Trimmed(1), "Warning!");
  EXPECT_EQ(s.Trimmed(2), "");
  EXPECT_EQ(s.Trimmed(3), "Error opening file: " + missing);
  EXPECT_EQ(s.Trimmed(4), "Program terminated");
  // The untrimmed row shows that two blanks follow the number: "The error code was 53" has 21
  // characters, and 23 are compared.
  EXPECT_EQ(s.Row(5).substr(0, 23), "The error code was 53  ");
  EXPECT_EQ(s.Trimmed(5), "The error code was 53");
  EXPECT_EQ(s.Trimmed(6), "If problems persist, sorry");
  EXPECT_EQ(s.Trimmed(7), "Help: man gsedit (the error codes are listed there) or gsedit --help");
  EXPECT_EQ(s.Trimmed(8), "");
  // The system's own words for the error are in the exit message; the screen gives only the code.
  EXPECT_NE(run.message.find("No such file or directory"), std::string::npos) << run.message;
  // The test open must not create the file it fails to find.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Startup, TestOpenFailuresGiveTheirCodes) {
  TempDir dir;
  WriteFileBytes(dir.File("plain"), {1});
  fs::create_directory(dir.File("folder"));
  // Opening a pipe for reading normally blocks until a writer comes. None comes here, so a test
  // open that waited would hang the test.
  mkfifo(dir.File("pipe").c_str(), 0644);
  struct Case {
    std::string name;
    int code;
  };
  // A name of 300 letters is longer than the 255 bytes a file name may have on Linux. The empty
  // name also gives 64, although the system reports ENOENT for it, which the table below maps to
  // 53.
  const std::vector<Case> cases = {
      {dir.File("missing.gbc"), 53},
      {dir.File("no/such/path.gbc"), 53},
      {dir.File("plain/rom.gbc"), 76},  // a file on the way where a folder should be
      {dir.File("folder"), 75},
      {"", 64},
      {dir.File(std::string(300, 'x')), 64},
      {dir.File("plain"), 0},
      {dir.File("pipe"), 75},  // not a file; refused without waiting for a writer
      {"/dev/null", 75},
      {"/dev/zero", 75},
  };
  for (const Case& c : cases) EXPECT_EQ(TestOpen(c.name).code, c.code) << c.name;
  // plain, folder and pipe are the three entries made above; none of the opens added another.
  EXPECT_EQ(FolderContents(dir.path()).size(), 3u);

  // The mapping is also checked by itself, because errors such as EMFILE or EIO are hard to bring
  // about with real files.
  const std::vector<std::pair<int, int>> mapping = {
      {ENOENT, 53}, {EACCES, 70}, {EPERM, 70}, {ENOTDIR, 76}, {EISDIR, 75}, {ENAMETOOLONG, 64},
      {EMFILE, 67}, {ENFILE, 67}, {EIO, 57},   {ENXIO, 68},   {ENODEV, 68}, {ELOOP, 99},
  };
  for (const auto& [error, code] : mapping) EXPECT_EQ(OpenErrorCode(error), code) << error;
}

TEST(Startup, FolderGivenAsTheFileShowsCode75) {
  TempDir dir;
  OpenRun run;
  run.Run(dir.path());
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(Capture(run.console).Trimmed(5), "The error code was 75");
  // The message carries the system's text for EISDIR, which the table above also maps to 75.
  EXPECT_NE(run.message.find("Is a directory"), std::string::npos) << run.message;
}

// ---- Identification ----

TEST(Startup, GoldAndSilverGoStraightToTheMenu) {
  struct Case {
    std::string title;
    std::size_t size;
    std::string shown;
    fixture::Layout layout = fixture::Layout::kGold;
    int revision = 0;  // the version byte 0x14C
  };
  for (const Case& c :
       std::vector<Case>{{"POKEMON_GLDA", 0x200000, "Pok\x82mon Gold"},
                         {"POKEMON_SLVA", 0x200000, "Pok\x82mon Silver"},
                         {"POKEMON_GLDA", 0x400000, "Pok\x82mon Gold"},
                         {"", 0x200000, "Pok\x82mon Crystal", fixture::Layout::kCrystal},
                         {"", 0x200000, "Pok\x82mon Crystal", fixture::Layout::kCrystal, 1}}) {
    const std::string& title = c.title;
    const std::string& shown = c.shown;
    std::vector<std::uint8_t> image =
        fixture::BuildSyntheticRom({.layout = c.layout, .title = title, .size = c.size});
    // The byte is set after the image is built. Crystal comes with revision 0 and with 1, and both
    // must be recognised.
    image[0x14C] = static_cast<std::uint8_t>(c.revision);
    Scenario s(image);
    // The mark stands before any key, so the first screen that waits for input must be the menu
    // already, with no question before it.
    s.host.Mark("first").Key("Q");
    EXPECT_EQ(s.Run(), kExitOk);
    EXPECT_EQ(s.host.At("first").Trimmed(1), "gsedit 0.1.0") << title;
    EXPECT_EQ(s.host.At("first").Trimmed(3), "This rom has been detected as " + shown);
  }
}

// Checks the whole screen, not just the text. The caller uses it before and after the ignored
// keys, so an echo or a second question on rows 4 to 25 would fail.
void ExpectQuestion(const Snapshot& s) {
  EXPECT_EQ(s.Trimmed(1), "That is not a valid Pokemon Gold or Silver rom.");
  EXPECT_EQ(s.Trimmed(2), "");
  EXPECT_EQ(s.Trimmed(3), "Continue anyway? (Y/N)");
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(s.Trimmed(row), "") << "row " << row;
}

TEST(Startup, UnknownTitlesAskAndYesGoesOnWithAWarning) {
  struct Case {
    std::string what;
    std::vector<std::uint8_t> image;
    std::string yes;
  };
  // 0x134 is 308, so 319 bytes leave room for 11 of the title's 12 letters; that is why the copy
  // below stops one letter early.
  std::vector<std::uint8_t> tiny(319, 0);
  const std::string gold = "POKEMON_GLDA";
  std::copy(gold.begin(), gold.end() - 1,
            tiny.begin() + 0x134);  // the title does not fit: one byte is cut
  std::vector<Case> cases = {
      {"case differs", fixture::BuildSyntheticRom({.title = "pokemon_glda"}), "Y"},
      {"another game", fixture::BuildSyntheticRom({.title = "POKEMON_BLUE"}), "y"},
      {"under 320 bytes", tiny, "Y"},
      // Writes past the end of a cut-short image would grow it unasked.
      {"Gold title, cut short", fixture::BuildSyntheticRom({.size = 0x180000}), "Y"},
      {"Crystal, cut short",
       fixture::BuildSyntheticRom({.layout = fixture::Layout::kCrystal, .size = 0x180000}), "Y"},
      {"cut inside the credit tiles", fixture::BuildSyntheticRom({.size = 0xE4100}), "Y"},
  };
  // Other languages keep the title; their tables lie elsewhere.
  for (char letter : std::string("DFISJK")) {
    for (fixture::Layout layout :
         {fixture::Layout::kGold, fixture::Layout::kSilver, fixture::Layout::kCrystal}) {
      std::vector<std::uint8_t> image = fixture::BuildSyntheticRom({.layout = layout});
      // 0x142 is the last letter of the game code, 14 bytes after the start of the title; it is E
      // in the English games.
      image[0x142] = static_cast<std::uint8_t>(letter);
      cases.push_back({std::string("language ") + letter, image, "Y"});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s(c.image);
    s.host.Mark("question");
    for (const std::string& ignored :
         {keys::kEnter, keys::kSpace, keys::kDown, std::string("x"), keys::kEsc}) {
      s.host.Key(ignored);
    }
    // Only Y or N answers the question; even Esc, which ends the program in the selector, is
    // ignored here. After a yes the warning waits for one key of any kind, here Down, before the
    // menu comes.
    s.host.Mark("after ignored").Key(c.yes).Mark("warning").Key(keys::kDown).Mark("menu").Key("Q");
    EXPECT_EQ(s.Run(), kExitOk) << s.exit_message();
    ExpectQuestion(s.host.At("question"));
    ExpectQuestion(s.host.At("after ignored"));
    const Snapshot& warning = s.host.At("warning");
    EXPECT_EQ(warning.Trimmed(3), "Continue anyway? (Y/N)");
    EXPECT_EQ(warning.Trimmed(4), "WARNING: this may corrupt your game file.");
    // Only the word WARNING: in columns 1 to 8 is red. Column 10 is the first letter of "this" and
    // has the normal colour.
    EXPECT_EQ(warning.Attr(4, 1), 0x04);  // red
    EXPECT_EQ(warning.Attr(4, 10), 0x07);
    EXPECT_EQ(warning.Trimmed(5), "");
    EXPECT_EQ(warning.Trimmed(6), "press any key");
    EXPECT_EQ(s.host.At("menu").Trimmed(3), "This rom has been detected as UNKNOWN");
    // The last offset of the range belongs to the patch, so the image must be larger than that
    // offset for the whole credit to fit.
    if (c.image.size() > kCreditPatchRange.last) {
      EXPECT_TRUE(s.UnexpectedChanges().empty());
    } else {
      // The credit would reach past the end: it is left out, the file never
      // grows.
      EXPECT_TRUE(s.Bytes() == c.image);
    }
  }
}

TEST(Startup, NoEndsTheProgramWithACleanScreenAndAnUntouchedFile) {
  for (const std::string no : {"N", "n"}) {
    Scenario s(fixture::BuildSyntheticRom({.title = "POKEMON_BLUE"}));
    // Enter does not answer the question, so the run is still waiting when the N comes.
    s.host.Key(keys::kEnter).Key(no);
    EXPECT_EQ(s.Run(), kExitOk) << s.exit_message();
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(s.Screen().Trimmed(row), "") << no << " row " << row;
    // Not even the credit patch may be there: nothing is written before the question is answered
    // with yes.
    EXPECT_EQ(s.Bytes(), s.original()) << no;
    EXPECT_TRUE(s.host.script_done());
  }
}

// ---- The command line ----

CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "/usr/bin/gsedit");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, Cases) {
  using Action = CommandLine::Action;
  EXPECT_EQ(Parse({}).action, Action::kRun);
  // With no file named the path stays unset, which is not the same as an empty name.
  EXPECT_FALSE(Parse({}).options.rom_path);

  const CommandLine file = Parse({"gold.gbc"});
  EXPECT_EQ(file.action, Action::kRun);
  EXPECT_EQ(file.options.rom_path, "gold.gbc");
  // After "--" everything is a file name, even what looks like an option. A lone "-" is a file
  // name too.
  EXPECT_EQ(Parse({"--", "--help"}).options.rom_path, "--help");
  EXPECT_EQ(Parse({"-"}).options.rom_path, "-");

  const CommandLine help = Parse({"--help"});
  EXPECT_EQ(help.action, Action::kHelp);
  // rfind with start position 0 can match only at the beginning, so this asks whether the text
  // starts with the usage line.
  EXPECT_EQ(help.text.rfind("Usage: gsedit [FILE]", 0), 0u) << help.text;
  EXPECT_NE(help.text.find("sign as the terminal sends them, or as ^ then e, m, f or y.\n"),
            std::string::npos)
      << help.text;

  const CommandLine version = Parse({"--version"});
  EXPECT_EQ(version.action, Action::kVersion);
  EXPECT_EQ(version.text, std::string("gsedit ") + kVersion + "\n");
  // The short forms.
  EXPECT_EQ(Parse({"-h"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"-h"}).text, help.text);
  EXPECT_EQ(Parse({"-V"}).action, Action::kVersion);
  // The number is written out here, while the line for --version uses kVersion; a new version
  // needs a change in this line as well.
  EXPECT_EQ(Parse({"-V"}).text, "gsedit 0.1.0\n");
  EXPECT_EQ(Parse({"--", "-h"}).options.rom_path, "-h");
  EXPECT_TRUE(Parse({"--no-credit", "gold.gbc"}).options.no_credit);
  EXPECT_FALSE(file.options.no_credit);

  // An unknown short option, an unknown long one, and a second file name where only one is
  // allowed.
  for (const auto& bad :
       std::vector<std::vector<const char*>>{{"-x"}, {"--frobnicate"}, {"a.gbc", "b.gbc"}}) {
    const CommandLine usage = Parse(bad);
    EXPECT_EQ(usage.action, Action::kUsageError) << bad[0];
    EXPECT_NE(usage.text.find("Usage: gsedit"), std::string::npos) << usage.text;
  }
  // The usage goes to the terminal: a typed escape sequence comes back inert.
  const CommandLine hostile = Parse({"-\x1b]0;x\x07\x1b[2J"});
  EXPECT_EQ(hostile.action, Action::kUsageError);
  // Neither an escape nor a bell may remain. The message shows one question mark for each control
  // character and keeps the printable ones, so the user can still recognise what was typed.
  EXPECT_EQ(hostile.text.find_first_of("\x1b\x07"), std::string::npos) << hostile.text;
  EXPECT_NE(hostile.text.find("unknown option '-?]0;x??[2J'"), std::string::npos) << hostile.text;
}

TEST(CommandLine, AFileArgumentSkipsTheSelector) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Mark("first").Key("Q");
  const CommandLine line = Parse({s.path().c_str()});
  int status = -1;
  try {
    status = RunProgram(s.console, line.options);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, kExitOk);
  // Row 1 of the first screen is already the menu's heading; the selector would show the folder's
  // path there.
  EXPECT_EQ(s.host.At("first").Trimmed(1), "gsedit 0.1.0");
}

}  // namespace
}  // namespace gsedit::testing
