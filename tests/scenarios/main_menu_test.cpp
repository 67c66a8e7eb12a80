// The main menu: banner per version, the key loop, Quit, and the reset that
// runs on every entry (character table, text screen, credit patch, which
// --no-credit leaves out).

#include "flow/main_menu.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/exit.h"
#include "editors/editors.h"
#include "flow/command_line.h"
#include "flow/program.h"
#include "rom/rom_file.h"
#include "rom/tables/copyright_gfx.h"
#include "support/patch_readers.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {
namespace {

std::vector<std::uint8_t> Image(const std::string& title = "POKEMON_GLDA") {
  return fixture::BuildSyntheticRom({.title = title});
}

std::vector<std::string> MenuRows(const std::string& version_text, const std::string& file_row) {
  return {
      "gsedit 0.1.0",
      file_row,
      "This rom has been detected as " + version_text,
      "",
      "What would you like to edit?",
      "1) Pokemon Name",
      "2) Pokedex Entry",
      "3) Items",
      "4) Starting Pokemon",
      "5) Levels Pokemon Learn Attacks",
      "6) Town Map Editor",
      "7) Evolution Editor",
      "Q) Quit",
      "",
      "Please make a selection",
  };
}

void ExpectMenu(const Snapshot& s, const std::string& version_text, const std::string& file_row) {
  const std::vector<std::string> rows = MenuRows(version_text, file_row);
  // The entries' rows in the first column: the second one stands beside them.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(row >= 6 && row <= 12 ? s.Trimmed(row, 1, 40) : s.Trimmed(row), rows[i])
        << "row " << row;
  }
  // The second column from column 41, from the top.
  const std::vector<std::string> second = {"8) Base Stats", "9) Attack Data", "A) TMs and HMs",
                                           "B) Wild Pokemon", "C) Trainers"};
  for (std::size_t i = 0; i < second.size(); ++i) {
    const int row = 6 + static_cast<int>(i);
    EXPECT_EQ(s.Trimmed(row, 41, 80), second[i]) << "row " << row;
  }
  for (int row = 16; row <= 25; ++row) EXPECT_EQ(s.Trimmed(row), "") << "row " << row;
  EXPECT_EQ(s.mode, ScreenMode::kText);
}

// The patch's bytes in the image, as the ROM must hold them after a menu entry.
void ExpectPatchInPlace(const std::vector<std::uint8_t>& bytes) {
  ASSERT_GT(bytes.size(), static_cast<std::size_t>(kCreditTilesOffset + 30 * kTileBytes));
  for (const PatchByte& write : CreditPatch()) {
    ASSERT_EQ(bytes[static_cast<std::size_t>(write.offset)], write.value)
        << "offset " << write.offset;
  }
}

TEST(MainMenu, BannerNamesTheVersion) {
  struct Case {
    std::string title;
    std::vector<std::string> keys_before_menu;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"POKEMON_GLDA", {}, "Pok\x82mon Gold"},
      {"POKEMON_SLVA", {}, "Pok\x82mon Silver"},
      {"POKEMON_BLUE", {"Y", " "}, "UNKNOWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Scenario s(Image(c.title));
    for (const std::string& key : c.keys_before_menu) s.host.Key(key);
    s.host.Mark("menu").Key("Q");
    EXPECT_EQ(s.Run(), kExitOk) << s.exit_message();
    ExpectMenu(s.host.At("menu"), c.shown, s.path());
  }
}

TEST(MainMenu, SecondRowNamesTheOpenFile) {
  struct Case {
    std::string file;
    bool read_only;
    std::string row;  // in code page 437
  };
  const std::vector<Case> cases = {
      {"gold.gbc", false, "gold.gbc"},
      {"gold.gbc", true, "gold.gbc (read-only)"},
      {"pok\xC3\xA9mon.gbc", false, "pok\x82mon.gbc"},
      {"a\x1b[2J\x07"
       "b.gbc",
       false, "a?[2J?b.gbc"},
      {std::string(100, 'x') + ".gbc", false, "..." + std::string(73, 'x') + ".gbc"},
      {std::string(100, 'x') + ".gbc", true, "..." + std::string(61, 'x') + ".gbc (read-only)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Scenario s(Image(), c.file);
    // ".", "..", then the one file.
    s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter).Mark("menu").Key("Q");
    ProgramOptions options;
    options.read_only = c.read_only;
    EXPECT_EQ(s.RunWithSelector(options), kExitOk) << s.exit_message();
    ExpectMenu(s.host.At("menu"), "Pok\x82mon Gold", c.row);
  }
}

TEST(MainMenu, QuitAtOnceLeavesOnlyThePatchWritten) {
  for (const std::string quit : {"Q", "q"}) {
    Scenario s(Image());
    s.host.Key(quit);
    EXPECT_EQ(s.Run(), kExitOk) << s.exit_message();
    EXPECT_TRUE(s.UnexpectedChanges().empty());
    ExpectPatchInPlace(s.Bytes());
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(s.Screen().Trimmed(row), "") << quit << " row " << row;
    // Closed: the lock is gone.
    RomFile again;
    again.Open(s.path());
  }
}

TEST(MainMenu, CrystalGetsItsOwnCreditOverItsOwnTiles) {
  Scenario s(fixture::BuildSyntheticRom({.layout = fixture::Layout::kCrystal}));
  s.host.Mark("menu").Key("Q");
  EXPECT_EQ(s.Run(), kExitOk) << s.exit_message();
  ExpectMenu(s.host.At("menu"), "Pok\x82mon Crystal", s.path());
  const std::vector<std::uint8_t> bytes = s.Bytes();
  // Whole tiles over Crystal's 29: tile 0 reads "ED", its first two rows and
  // its last two blank.
  const std::vector<std::uint8_t> tile0(bytes.begin() + 0xE4000, bytes.begin() + 0xE4010);
  const std::vector<std::uint8_t> tile4(bytes.begin() + 0xE4040, bytes.begin() + 0xE4050);
  // Tile 4, which Gold's screen does not show, is "IT" of "WITH" on Crystal's.
  EXPECT_EQ(tile4, (std::vector<std::uint8_t>{0x00, 0x00, 0xEE, 0xEE, 0x44, 0x44, 0x44, 0x44, 0x44,
                                              0x44, 0xE4, 0xE4, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(tile0, (std::vector<std::uint8_t>{0x00, 0x00, 0xEC, 0xEC, 0x8A, 0x8A, 0xCA, 0xCA, 0x8A,
                                              0x8A, 0xEC, 0xEC, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_TRUE(OutsideRanges(DiffOffsets(s.original(), bytes), {{0xE4000, 0xE41CF}}).empty());
}

TEST(MainMenu, OtherKeysDoNothing) {
  Scenario s(Image());
  s.host.Mark("before");
  for (const std::string& key : {std::string("8"), std::string("0"), keys::kEsc, keys::kEnter,
                                 keys::kDown, std::string("x"), keys::kSpace}) {
    s.host.Key(key);
  }
  s.host.Idle(5).Mark("after").Key("Q");
  EXPECT_EQ(s.Run(), kExitOk) << s.exit_message();
  ExpectMenu(s.host.At("after"), "Pok\x82mon Gold", s.path());
  EXPECT_EQ(s.host.At("after").text, s.host.At("before").text);
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

// A host that lets another program overwrite the patch area just as the
// given key is handed over: the next menu entry must write it again.
struct MeddlingHost : ScriptedHost {
  std::string path;
  std::string at_key;
  bool done = false;
  std::string NextKey() override {
    std::string key = ScriptedHost::NextKey();
    if (!done && key == at_key) {
      done = true;
      const int fd = ::open(path.c_str(), O_WRONLY);
      const std::vector<std::uint8_t> junk(0x1CC, 0xA5);
      EXPECT_EQ(::pwrite(fd, junk.data(), junk.size(), kCreditTilesOffset),
                static_cast<ssize_t>(junk.size()));
      ::close(fd);
    }
    return key;
  }
};

TEST(MainMenu, EveryEntryWritesThePatchAgain) {
  TempDir dir;
  const std::string path = dir.File("rom.gbc");
  const std::vector<std::uint8_t> original = Image();
  WriteFileBytes(path, original);
  MeddlingHost host;
  host.path = path;
  host.at_key = "4";
  // The starting Pokemon editor, left with N, returns to the menu.
  host.Key("4").Mark("editor").Key("N").Mark("menu again").Key("Q");
  Console console{host};
  EXPECT_EQ(RunProgram(console, ProgramOptions{path}), kExitOk);
  EXPECT_NE(host.At("editor").Trimmed(1), "gsedit 0.1.0");
  ExpectMenu(host.At("menu again"), "Pok\x82mon Gold", path);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  ExpectPatchInPlace(bytes);
  // The junk outside the patch's own positions stays; nothing else changed.
  EXPECT_TRUE(OutsideRanges(DiffOffsets(original, bytes), {{0xE4000, 0xE41CB}}).empty());
}

// A host that lets another program put another file under the image's name
// (written beside it, renamed over it) just as the given key is handed over.
struct ReplacingHost : ScriptedHost {
  std::string path;
  std::vector<std::uint8_t> replacement;
  std::string at_key;
  bool done = false;
  std::string NextKey() override {
    std::string key = ScriptedHost::NextKey();
    if (!done && key == at_key) {
      done = true;
      WriteFileBytes(path + ".new", replacement);
      EXPECT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
    }
    return key;
  }
};

// The file read again at the next menu entry is identified again: another
// game's image or an unknown one ends the run before anything is written
// into it.
TEST(MainMenu, AFileReplacedByAnotherImageEndsTheRunUnwritten) {
  std::vector<std::uint8_t> random(2 * 1024 * 1024);
  std::uint32_t x = 12345;
  for (std::uint8_t& b : random) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> replacement;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"Crystal", fixture::BuildSyntheticRom({.layout = fixture::Layout::kCrystal}),
       "another program put another game's image under this name; nothing was written"},
      {"random bytes", random,
       "another program put an image of no known game under this name; nothing was written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ReplacingHost host;
    host.path = dir.File("rom.gbc");
    host.replacement = c.replacement;
    host.at_key = "4";
    WriteFileBytes(host.path, Image());
    // The starting Pokemon editor, left with N, returns to the menu.
    host.Key("4").Key("N").Key("Q");
    Console console{host};
    std::string message;
    int status = kExitOk;
    try {
      status = RunProgram(console, ProgramOptions{host.path});
    } catch (const ProgramExit& exit) {
      status = exit.status;
      message = exit.message;
    }
    EXPECT_EQ(status, kExitFailure);
    EXPECT_EQ(message, "gsedit: " + host.path + ": " + c.told);
    EXPECT_TRUE(ReadFileBytes(host.path) == c.replacement);
  }
}

// The options of `gsedit ARGS FILE`, as the command line gives them.
ProgramOptions Options(std::vector<const char*> args, const std::string& file) {
  args.insert(args.begin(), "gsedit");
  args.push_back(file.c_str());
  const CommandLine line = ParseCommandLine(static_cast<int>(args.size()), args.data());
  EXPECT_EQ(line.action, CommandLine::Action::kRun) << line.text;
  return line.options;
}

timespec ModificationTime(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mtim;
}

TEST(MainMenu, NoCreditLeavesTheFileAsItWasUntilAnEditorWrites) {
  struct Case {
    const char* what;
    std::vector<const char*> args;
    void (*script)(ScriptedHost&);
  };
  const std::vector<Case> cases = {
      {"Q at once", {"--no-credit"}, [](ScriptedHost& h) { h.Key("Q"); }},
      {"an editor left without a change",
       {"--no-credit"},
       [](ScriptedHost& h) { h.Key("4").Key("N").Key("Q"); }},
      {"with --backup", {"--no-credit", "--backup"}, [](ScriptedHost& h) { h.Key("Q"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s(Image());
    const timespec old{1000000000, 0};  // 2001-09-09
    const timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, s.path().c_str(), times, 0), 0);
    c.script(s.host);
    EXPECT_EQ(s.Run(Options(c.args, s.path())), kExitOk) << s.exit_message();
    EXPECT_EQ(s.Bytes(), s.original());
    const timespec now = ModificationTime(s.path());
    EXPECT_EQ(now.tv_sec, old.tv_sec);
    EXPECT_EQ(now.tv_nsec, old.tv_nsec);
  }
}

TEST(MainMenu, NoCreditPatchHoldsOnlyTheEdit) {
  // Each ball's picture, cry, name and gift bytes: what the starter editor
  // writes for the starters 1, 2 and 3.
  const std::vector<std::size_t> starter_bytes = {
      0x1800E4, 0x1800E6, 0x1800F1, 0x1800F6, 0x180126, 0x180128,
      0x180133, 0x180138, 0x180162, 0x180164, 0x18016F, 0x180174,
  };
  for (const std::string out : {"hack.ips", "hack.bps"}) {
    SCOPED_TRACE(out);
    Scenario s(Image());
    s.host.Key("4").Key("Y").Line("1").Line("2").Line("3").Key("y").Key("Q");
    const std::string patch_path = s.dir().File(out);
    EXPECT_EQ(s.Run(Options({"--no-credit", "--patch", patch_path.c_str()}, s.path())), kExitOk)
        << s.exit_message();
    const std::vector<std::uint8_t> now = s.Bytes();
    EXPECT_EQ(DiffOffsets(s.original(), now), starter_bytes);
    const std::vector<std::uint8_t> patch = ReadFileBytes(patch_path);
    if (out.ends_with(".ips")) {
      EXPECT_EQ(ApplyIps(s.original(), patch), now);
      for (const IpsRecord& record : IpsRecords(patch)) {
        EXPECT_GE(record.offset, 0x1800E4u);
        EXPECT_LE(record.offset + record.length, 0x180175u);
      }
    } else {
      EXPECT_EQ(ApplyBps(s.original(), patch), now);
      // Headers, CRCs and twelve bytes; the credit alone would take 274.
      EXPECT_LT(patch.size(), 100u);
    }
  }
}

TEST(MenuReset, RestoresTheTableAndTheTextScreen) {
  TempDir dir;
  const std::string path = dir.File("rom.gbc");
  WriteFileBytes(path, Image());
  ScriptedHost host;
  Console console{host};
  RomFile rom;
  rom.Open(path);
  RomLayout layout = KnownLayout(GameVersion::kGold);
  Session session{console, rom, layout, GameVersion::kGold};
  session.code_to_text[0x80] = "?";
  session.code_to_text[0x50] = "x";
  console.EnterCanvasMode(0, 0);
  rom.WriteByteAt(kCreditTilesOffset, 0x77);
  MenuReset(session);
  EXPECT_EQ(session.code_to_text, BuildCodeToText());
  EXPECT_EQ(console.mode(), ScreenMode::kText);
  EXPECT_EQ(console.foreground(), 7);
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(console.cursor_column(), 1);
  rom.Close();
  ExpectPatchInPlace(ReadFileBytes(path));
}

}  // namespace
}  // namespace gsedit::testing
