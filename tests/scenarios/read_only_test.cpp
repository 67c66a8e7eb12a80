// Read-only runs: every editor goes through to its write, which is refused
// with a message on the screen; the file is never written, not even the
// credit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/canvas.h"
#include "core/exit.h"
#include "flow/command_line.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The run's message must match this text letter for letter: the editor cases compare all 38
// characters, and the town map case compares them pixel by pixel.
const std::string kTold = "Opened read-only: nothing was written.";

ProgramOptions ReadOnly() {
  ProgramOptions options;
  options.read_only = true;
  return options;
}

// One editor's walk through a read-only run. The script is a plain function pointer, so the
// lambdas in the table can capture nothing and put all their keys into the host they are given.
struct EditorCase {
  const char* editor;
  void (*script)(ScriptedHost&);  // from the menu to the write, then "told", then back to the menu
  int row;                        // where the message stands at "told"
  int column;
};

// The town map editor, key 6, is not in this table: it draws on the canvas and its message waits
// for no key, so it has a test of its own below.
const std::vector<EditorCase> kEditors = {
    {"names",
     [](ScriptedHost& h) {
       h.Key("1").Line("1").Key("y").Type("X").Key(keys::kEnter).Key("y").Mark("told").Key(" ");
     },
     8, 1},
    {"pokedex",
     [](ScriptedHost& h) {
       // One key dismisses the message, but this editor then needs an empty line as well before
       // the menu is back.
       h.Key("2").Line("1").Type("X").Key(keys::kEnter).Key("y").Mark("told").Key(" ").Line("");
     },
     9, 1},
    {"items",
     [](ScriptedHost& h) {
       h.Key("3").Key(keys::kSpace).Type("X").Key(keys::kEnter).Key("y").Mark("told").Key(" ");
     },
     18, 1},
    {"starters",
     [](ScriptedHost& h) {
       h.Key("4").Key("Y").Line("1").Line("2").Line("3").Key("y").Mark("told").Key(" ");
     },
     14, 1},
    {"level-up attacks",
     [](ScriptedHost& h) {
       // In the grid editors Right changes a value and Esc leads to the write, so the message
       // comes after Esc.
       h.Key("5").Key(keys::kDown).Key(keys::kRight).Key(keys::kEsc).Mark("told").Key(" ");
     },
     1, 1},
    {"evolutions",
     [](ScriptedHost& h) { h.Key("7").Key(keys::kRight).Key(keys::kEsc).Mark("told").Key(" "); }, 1,
     1},
    {"base stats",
     [](ScriptedHost& h) {
       h.Key("8").Key(keys::kDown).Key(keys::kRight).Key(keys::kEsc).Mark("told").Key(" ");
     },
     1, 1},
    {"attack data",
     [](ScriptedHost& h) {
       h.Key("9").Key(keys::kDown).Key(keys::kRight).Key(keys::kEsc).Mark("told").Key(" ");
     },
     1, 1},
    {"TMs and HMs",
     [](ScriptedHost& h) { h.Key("A").Key(keys::kRight).Key(keys::kEsc).Mark("told").Key(" "); }, 1,
     1},
    {"wild Pokemon",
     [](ScriptedHost& h) {
       h.Key("B").Key(keys::kDown).Key(keys::kDown).Key(keys::kRight).Key(keys::kEsc).Mark("told");
       h.Key(" ");
     },
     1, 1},
};

TEST(ReadOnly, EveryEditorSaysItWroteNothingAndTheFileStaysByteForByte) {
  for (const fixture::Layout layout : {fixture::Layout::kGold, fixture::Layout::kCrystal}) {
    for (const EditorCase& c : kEditors) {
      SCOPED_TRACE(std::string(c.editor) +
                   (layout == fixture::Layout::kGold ? " gold" : " crystal"));
      // A fresh image and host for each pair of layout and editor, so no run can lean on what an
      // earlier one left behind.
      Scenario s(fixture::BuildSyntheticRom({.layout = layout}));
      c.script(s.host);
      s.host.Mark("menu").Key("Q");
      // The marks read below are taken only if the keys led through the editor and back to the
      // menu, so a run that ended otherwise stops the test here.
      ASSERT_EQ(s.Run(ReadOnly()), kExitOk) << s.exit_message();
      const Snapshot& told = s.host.At("told");
      // Columns count from 1 and string positions from 0: column 1 becomes position 0. A row
      // shorter than the message gives a shorter piece, which fails the comparison.
      EXPECT_EQ(told.Row(c.row).substr(static_cast<std::size_t>(c.column - 1), kTold.size()),
                kTold);
      // Back as after N: the main menu.
      EXPECT_EQ(s.host.At("menu").Trimmed(5), "What would you like to edit?");
      EXPECT_EQ(s.Bytes(), s.original());
    }
  }
}

// Whether canvas text row `row` shows `text` from its first column: each
// glyph's set pixels in another attribute than its blank ones.
bool CanvasRowShows(const Console& console, int row, const std::string& text) {
  const Canvas& canvas = console.canvas();
  const Font8x8& font = CanvasFont();
  const int page = canvas.shown_page();
  // The background is sampled in the cell just after the text, which must therefore be blank and
  // still on the canvas. For the 38 characters of kTold on row 25 that is pixel (311, 192).
  const int background = canvas.pixel(page, 8 * static_cast<int>(text.size()) + 7, 8 * (row - 1));
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast keeps a character above 127 from becoming a negative index where char is signed.
    const auto& glyph = font.rows[static_cast<std::uint8_t>(text[i])];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The highest bit of a glyph row is its leftmost pixel: x = 0 reads bit 7, x = 7 reads bit
        // 0.
        const bool set = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
        const int pixel = canvas.pixel(page, 8 * static_cast<int>(i) + x, 8 * (row - 1) + y);
        // Fails both when a set pixel shows the background and when a blank one does not. The
        // ink's colour is not checked, only that it differs.
        if (set == (pixel == background)) return false;
      }
    }
  }
  return true;
}

TEST(ReadOnly, ATownMapPlacementIsRefusedAtOnceAndTheEditorGoesOn) {
  for (const fixture::Layout layout : {fixture::Layout::kGold, fixture::Layout::kCrystal}) {
    Scenario s(fixture::BuildSyntheticRom({.layout = layout}));
    // Tools (1, 1) is tile 0, placed on map cell (1, 1), then one step right.
    s.host.Key("6").Key(keys::kSpace).Key(keys::kTab).Key(keys::kSpace).Key(keys::kRight);
    // The console is read after the run, in its final state, so no mark is needed. The message
    // still stands after the step right.
    EXPECT_EQ(s.Run(ReadOnly()), -1);  // still in the editor when the keys run out
    EXPECT_EQ(s.console.mode(), ScreenMode::kCanvas);
    EXPECT_TRUE(CanvasRowShows(s.console, 25, kTold));
    // The row above must not match, which also shows that the pixel comparison can fail.
    EXPECT_FALSE(CanvasRowShows(s.console, 24, kTold));
    EXPECT_EQ(s.Bytes(), s.original());
  }
}

TEST(ReadOnly, ReadersShareTheFileAWriterIsKeptOutAndNoWriteAccessIsNeeded) {
  Scenario s(fixture::BuildSyntheticRom());
  const int fd = ::open(s.path().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to the opened file, not the process, so this one counts against the run's
  // own open as another program's would. LOCK_NB makes a conflict fail instead of hang.
  ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
  s.host.Key("Q");
  EXPECT_EQ(s.Run(ReadOnly()), kExitOk) << s.exit_message();
  Scenario writer(fixture::BuildSyntheticRom());
  writer.host.Key("Q");
  ::close(fd);

  const int held = ::open(writer.path().c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_SH | LOCK_NB), 0);
  // The same shared lock that let the read-only run through stops this one, which is run without
  // the option.
  EXPECT_EQ(writer.Run(), kExitFailure);
  EXPECT_NE(writer.exit_message().find("is open in another gsedit"), std::string::npos)
      << writer.exit_message();
  ::close(held);
  EXPECT_EQ(writer.Bytes(), writer.original());

  // A file without write permission opens (root could write it anyway).
  Scenario locked_down(fixture::BuildSyntheticRom());
  ASSERT_EQ(::chmod(locked_down.path().c_str(), 0444), 0);
  locked_down.host.Key("Q");
  EXPECT_EQ(locked_down.Run(ReadOnly()), kExitOk) << locked_down.exit_message();
  EXPECT_EQ(locked_down.Bytes(), locked_down.original());
}

TEST(ReadOnly, APatchOfTheRunIsEmptyAndABackupIsRefused) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("4").Key("Y").Line("1").Line("2").Line("3").Key("y").Key(" ").Key("Q");
  ProgramOptions options = ReadOnly();
  options.patch_path = s.dir().File("none.ips");
  EXPECT_EQ(s.Run(options), kExitOk);
  // A read-only run still writes the patch file asked for: the IPS header and end mark with no
  // record between them, 8 bytes.
  EXPECT_EQ(ReadFileBytes(s.dir().File("none.ips")),
            (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
  EXPECT_EQ(s.Bytes(), s.original());

  struct Case {
    std::vector<const char*> argv;
    CommandLine::Action action;
  };
  const std::vector<Case> cases = {
      {{"gsedit", "-r", "rom.gbc"}, CommandLine::Action::kRun},
      {{"gsedit", "rom.gbc", "--read-only", "--patch", "out.bps"}, CommandLine::Action::kRun},
      {{"gsedit", "--read-only", "--backup", "rom.gbc"}, CommandLine::Action::kUsageError},
      {{"gsedit", "--read-only", "--fix-checksums", "rom.gbc"}, CommandLine::Action::kUsageError},
  };
  for (const Case& c : cases) {
    // These argument lists have no null pointer at the end, so the parser has to go by the count.
    const CommandLine line = ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(line.action, c.action) << c.argv[1];
    if (c.action == CommandLine::Action::kRun) {
      EXPECT_TRUE(line.options.read_only);
      // The file name is found whether it stands before or after the options.
      EXPECT_EQ(line.options.rom_path, "rom.gbc");
    }
  }
}

}  // namespace
}  // namespace gsedit::testing
