/*
 * Exercises the text side of Console: printing, cursor movement, scrolling, colours, line input,
 * key polling and pauses, and the number helpers TextValue and RoundHalfEven. Input comes from a
 * host object: a test queues keys on it, calls the console, then checks the screen rows, the
 * cursor and the returned value. ScriptedHost can also mark moments during a read, so that the
 * screen at that point is examined afterwards. Keys must be queued before the call that reads
 * them, because a host that runs out of keys ends the run with an exception. Rows and columns
 * count from 1.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <utility>
#include <vector>

#include "core/exit.h"
#include "support/scripted_host.h"

namespace gsedit {
namespace {

using testing::ScriptedHost;

// Each test gets a fresh console with the cursor at row 1, column 1. The host stands first because
// the console is constructed from it.
struct ConsoleTest : ::testing::Test {
  ScriptedHost host;
  Console console{host};

  std::string Row(int row) const {
    std::string text = console.RowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased and "" returned.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // Screen positions count from 1, the cell arrays from 0.
  std::uint8_t Attr(int row, int column) const { return console.text()[row - 1][column - 1].attr; }
  std::pair<int, int> Cursor() const { return {console.cursor_row(), console.cursor_column()}; }
};

TEST_F(ConsoleTest, PrintNumberPutsTheSignPlaceAndATrailingBlank) {
  console.PrintNumber(0);
  console.PrintNumber(-3);
  console.PrintNumber(53);
  // The pieces are " 0 ", "-3 " and " 53 ", ten characters in all; the eleventh is an untouched
  // blank cell.
  EXPECT_EQ(console.RowText(1).substr(0, 11), " 0 -3  53  ");
}

TEST_F(ConsoleTest, PrintLineOnRow24ScrollsButAShortTextDoesNot) {
  console.MoveCursor(1, 1);
  console.PrintText("top");
  console.MoveCursor(24, 1);
  console.PrintText("short");
  EXPECT_EQ(Row(1), "top");
  EXPECT_EQ(Row(24), "short");

  console.MoveCursor(24, 1);
  // The line end on the last scrolling row moves the rows above it up by one: "top" leaves the
  // screen and the cursor stays on row 24.
  console.PrintLine("bottom");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(23), "bottom");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

TEST_F(ConsoleTest, LongTextFillsWholeRows) {
  console.MoveCursor(7, 1);
  console.PrintText(std::string(80, 'x'));
  console.MoveCursor(10, 1);
  console.PrintText(std::string(80, 'y'));
  console.MoveCursor(8, 1);
  console.PrintText(std::string(80, 'z'));
  // Follows straight on from a full row, so it has to fill row 9 and leave the y's on row 10
  // alone.
  console.PrintText(std::string(80, 'z'));
  console.MoveCursor(8, 1);
  // 233 = 80 + 80 + 73: rows 8 and 9 are blanked, then 73 cells of row 10, leaving seven y's and
  // the cursor in column 74.
  console.PrintText(std::string(233, ' '));
  EXPECT_EQ(Row(8), "");
  EXPECT_EQ(Row(9), "");
  EXPECT_EQ(console.RowText(10), std::string(73, ' ') + std::string(7, 'y'));
  EXPECT_EQ(Row(7), std::string(80, 'x'));
  EXPECT_EQ(Cursor(), std::make_pair(10, 74));
}

TEST_F(ConsoleTest, AFullRowThenALineEndMakesOneLine) {
  console.PrintText(std::string(80, 'a'));
  // Filling column 80 does not use up a line by itself; otherwise this line end would leave the
  // cursor on row 3.
  console.PrintLine();
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
}

TEST_F(ConsoleTest, PadToColumn) {
  console.PadToColumn(80);
  EXPECT_EQ(Cursor(), std::make_pair(1, 80));
  console.PrintLine();
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));

  console.MoveCursor(3, 50);
  console.PadToColumn(10);  // already past: a line end first
  EXPECT_EQ(Cursor(), std::make_pair(4, 10));
}

TEST_F(ConsoleTest, ControlCharacters) {
  console.PrintText("abc");
  console.MoveCursor(1, 2);
  console.PrintText("\x1c");  // 28: one column right, the cell passed over stays
  EXPECT_EQ(Row(1), "abc");
  EXPECT_EQ(Cursor(), std::make_pair(1, 3));

  console.PrintText("\b");  // 8: back one and blank it
  EXPECT_EQ(Row(1), "a c");
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));

  console.MoveCursor(2, 3);
  console.PrintText("\tX");  // 9: to the next tab stop (column 9)
  // find counts from 0, so column 9 is position 8.
  EXPECT_EQ(console.RowText(2).find('X'), 8u);

  console.MoveCursor(5, 1);
  console.PrintText("\x1d");  // 29 from column 1: last column of the row above
  EXPECT_EQ(Cursor(), std::make_pair(4, 80));
  console.PrintText("\x1e\x1e");  // 30: up
  EXPECT_EQ(Cursor(), std::make_pair(2, 80));
  console.PrintText("\x1f");  // 31: down
  EXPECT_EQ(Cursor(), std::make_pair(3, 80));
  console.PrintText("\x0b");  // 11: home
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  console.PrintText("\x15\x07");  // 21 and the bell draw nothing
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));

  console.MoveCursor(6, 1);
  // A carriage return and a line feed each end the line.
  console.PrintText("one\rtwo\nthree");
  EXPECT_EQ(Row(6), "one");
  EXPECT_EQ(Row(7), "two");
  EXPECT_EQ(Row(8), "three");

  console.MoveCursor(9, 1);
  // The length is given because the text starts with a zero byte, which would otherwise end it at
  // once.
  console.PrintText(std::string("\x00\x01\x1a\x1b", 4));  // drawn as glyphs
  EXPECT_EQ(console.RowText(9).substr(0, 4), std::string("\x00\x01\x1a\x1b", 4));

  console.PrintText("\x0c");  // 12: clear
  EXPECT_EQ(Row(9), "");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(ConsoleTest, PrintGlyphsPerformsNoControl) {
  console.MoveCursor(3, 78);
  const std::string glyphs("\x07\x08\x0b\x0c\x0d\x1f\x00A", 8);
  console.PrintGlyphs(glyphs);
  // Columns 78 to 80 take three characters; the other five go to row 4 and leave the cursor in
  // column 6.
  EXPECT_EQ(console.RowText(3).substr(77), glyphs.substr(0, 3));
  EXPECT_EQ(console.RowText(4).substr(0, 5), glyphs.substr(3));  // wrapped as text wraps
  EXPECT_EQ(Cursor(), std::make_pair(4, 6));
  // Character 7 was drawn as a glyph, so it must not count as a bell.
  EXPECT_EQ(console.bells(), 0u);
}

TEST_F(ConsoleTest, ColourPairs) {
  struct Case {
    int foreground, background;
    std::uint8_t attr;
  };
  // The attribute holds the foreground in its low four bits and the background modulo 8 above
  // them; a foreground of 16 or more sets the top bit. So 20 on 8 gives 0x80 + 0x00 + 0x04 = 0x84.
  const Case cases[] = {
      {7, 0, 0x07}, {0, 15, 0x70}, {0, 7, 0x70}, {4, 0, 0x04}, {20, 8, 0x84}, {15, 1, 0x1F},
  };
  for (const Case& c : cases) {
    console.SetColor(c.foreground, c.background);
    console.MoveCursor(1, 1);
    console.PrintText("x");
    EXPECT_EQ(Attr(1, 1), c.attr) << c.foreground << " on " << c.background;
  }
  console.SetColor(7, 0);
  console.SetColor(4);  // the background stays
  console.PrintText("y");
  EXPECT_EQ(Attr(1, 2), 0x04);
}

TEST_F(ConsoleTest, OutOfRangeCallsEndTheProgramNamingTheCall) {
  // Runs the call and returns the exit message, or "no exit" when nothing is thrown, so a missing
  // exit fails the searches below.
  auto message = [](auto call) -> std::string {
    try {
      call();
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, kExitInternal);
      return exit.message;
    }
    return "no exit";
  };
  EXPECT_NE(message([&] { console.MoveCursor(26, 1); }).find("MoveCursor(26, 1)"),
            std::string::npos);
  EXPECT_NE(message([&] { console.MoveCursor(1, 81); }).find("MoveCursor"), std::string::npos);
  EXPECT_NE(message([&] { console.SetColor(32); }).find("SetColor(32)"), std::string::npos);
  EXPECT_NE(message([&] { console.SetColor(1, 16); }).find("SetColor(1, 16)"), std::string::npos);
  console.MoveCursor(25, 80);  // row 25 is reachable by MoveCursor
}

TEST_F(ConsoleTest, ReadLineEchoesAndEditsWithBackspace) {
  // The Left key is neither echoed nor added to the line: "ab", one Backspace and "c" leave "ac".
  host.Type("ab").Key(keys::kBackspace).Type("c").Key(keys::kLeft).Key(keys::kEnter);
  console.MoveCursor(3, 1);
  EXPECT_EQ(console.ReadLine("Name: "), "ac");
  EXPECT_EQ(Row(3), "Name: ac");
  EXPECT_EQ(Cursor(), std::make_pair(4, 1));
}

// A typed line that reaches the last column, or wraps past it: Backspace must
// take off the screen exactly the character it takes off the line.
TEST_F(ConsoleTest, ReadLineBackspaceAtTheRowEnd) {
  // After a prompt of 78 characters, "ab" fills columns 79 and 80. The line then goes ab, a, abcd,
  // ab, a, and each mark keeps the screen at that step.
  host.Type("ab").Mark("full row").Key(keys::kBackspace).Mark("one off");
  host.Type("bcd").Mark("wrapped").Key(keys::kBackspace).Key(keys::kBackspace);
  host.Mark("back on the row").Key(keys::kBackspace).Mark("two off").Key(keys::kEnter);
  EXPECT_EQ(console.ReadLine(std::string(78, '>')), "a");
  const std::string prompt(78, '>');
  EXPECT_EQ(host.At("full row").Row(1), prompt + "ab");
  // Row keeps trailing blanks, so this also shows that column 80 was blanked again.
  EXPECT_EQ(host.At("one off").Row(1), prompt + "a ");
  EXPECT_EQ(host.At("wrapped").Row(1), prompt + "ab");
  EXPECT_EQ(host.At("wrapped").Trimmed(2), "cd");
  EXPECT_EQ(host.At("back on the row").Row(1), prompt + "ab");
  EXPECT_EQ(host.At("back on the row").Trimmed(2), "");
  EXPECT_EQ(host.At("two off").Row(1), prompt + "a ");
}

TEST_F(ConsoleTest, ReadFieldTrimsAndAsksAgainAfterAComma) {
  // The comma makes the first answer invalid, so both lines are read and only the second is
  // returned, without its blanks.
  host.Line("  12 , 5").Line("  7  ");
  EXPECT_EQ(console.ReadField("N? "), "7");
  EXPECT_EQ(Row(1), "N?   12 , 5");
  EXPECT_EQ(Row(2), "Redo from start");
  EXPECT_EQ(Row(3), "N?   7");
}

TEST_F(ConsoleTest, PollKeyNeverWaitsAndWaitKeyGivesZeroForExtendedKeys) {
  // With no key waiting, the poll returns an empty string at once.
  EXPECT_EQ(console.PollKey(), "");
  host.Key(keys::kUp).Type("H");
  EXPECT_EQ(console.WaitKey(), '\0');
  EXPECT_EQ(console.WaitKey(), 'H');
}

TEST_F(ConsoleTest, PauseWaitsByTheClockAcrossMidnight) {
  struct MidnightHost : ScriptedHost {
    double t = 86399.9;
    double Now() override { return t; }
    void Sleep(double s) override {
      // Time moves only when the console sleeps, and starts again from 0 after 86400 seconds, as a
      // time-of-day clock does.
      t += s;
      if (t >= 86400) t -= 86400;
    }
  } midnight;
  Console c(midnight);
  c.Pause(0.3);
  // 86399.9 + 0.3 passes midnight and ends at 0.2; the tolerance leaves room for the last sleep
  // step to overshoot.
  EXPECT_NEAR(midnight.t, 0.2, 0.06);
}

TEST_F(ConsoleTest, EnterTextModeFromCanvasGivesABlankScreen) {
  console.PrintText("keep");
  // Already in text mode, so the screen is kept; only the return from canvas mode below blanks it.
  console.EnterTextMode();
  EXPECT_EQ(Row(1), "keep");
  console.EnterCanvasMode(0, 0);
  console.EnterTextMode();
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(console.foreground(), 7);
  EXPECT_EQ(console.background(), 0);
}

// What a frontend reads at each presentation: whether a line is being
// read (the cursor shown) and how many bells were printed.
struct RecordingHost : Host {
  std::deque<std::string> keys;
  std::vector<std::pair<bool, unsigned long long>> seen;
  void Present(const Console& console) override {
    seen.emplace_back(console.reading_line(), console.bells());
  }
  std::string NextKey() override {
    // An empty queue ends the run by exception, which is how a read is broken off halfway in the
    // test below. An empty string in the queue means that no key is waiting.
    if (keys.empty()) throw ProgramExit{kExitOk, ""};
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  double Now() override { return 0; }
  void Sleep(double) override {}
};

TEST(ConsoleStateTest, ReadingLineOnlyDuringTheReadAndEveryBellCounted) {
  RecordingHost host;
  Console console(host);
  // Used up in order: "" by the first poll, "1" and Enter by ReadLine, "x" by WaitKey, "y" by the
  // second poll, and the rest by ReadField.
  host.keys = {"", "1", "\r", "x", "y", "", "5", "\r"};
  console.PrintText("\a");
  console.PollKey();
  EXPECT_EQ(console.ReadLine("\a\aN?"), "1");
  console.WaitKey();
  console.PrintText("a\ab");
  console.PollKey();
  EXPECT_EQ(console.ReadField("Which?"), "5");
  EXPECT_FALSE(console.reading_line());
  // One pair for each key fetched. The bell count goes from 1 to 3 with the two bells in the
  // prompt and to 4 with the one between "a" and "b".
  const std::vector<std::pair<bool, unsigned long long>> expected = {
      {false, 1}, {true, 3}, {true, 3}, {false, 3}, {false, 4}, {true, 4}, {true, 4}, {true, 4}};
  EXPECT_EQ(host.seen, expected);
  // A read ended by a signal leaves no line being read.
  host.keys = {"7"};
  EXPECT_THROW(console.ReadLine("N?"), ProgramExit);
  EXPECT_FALSE(console.reading_line());
}

TEST(TextValueTest, Grammar) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks and control characters inside a number are skipped ("1 6" is 16), reading stops at the
  // first character that does not fit ("12,5" is 12), and text without a number gives 0. D works
  // like E, and & without a letter means octal.
  const Case cases[] = {
      {"1 6", 16},    {"1E2", 100}, {"&H1F", 31},  {"&O17", 15}, {"&17", 15}, {"&h1f", 31},
      {"25abc", 25},  {"abc", 0},   {"", 0},       {"-3", -3},   {"  7", 7},  {"2.5", 2.5},
      {"\t\n12", 12}, {"1D2", 100}, {"1e-1", 0.1}, {".5", 0.5},  {"+4", 4},   {"12,5", 12},
      {"1E", 1},      {"-", 0},     {"&", 0},      {"7\r1", 71},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextValueTest, NumbersTooLargeToHoldFailEveryRangeCheck) {
  for (const char* text : {"1E39", "1D400", "-1E39", "&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}) {
    const double v = TextValue(text);
    // 1E39 would fit in a double, so the infinity comes from a limit that TextValue applies
    // itself. Infinity of either sign fails a check such as 1 to 251, so callers need no separate
    // overflow test.
    EXPECT_TRUE(std::isinf(v)) << text;
    EXPECT_FALSE(v >= 1 && v <= 251) << text;
  }
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  // 1.5 and 2.5 both give 2; values that are not halves go to the nearest integer.
  const std::pair<double, long long> cases[] = {{1.5, 2},   {2.5, 2},     {250.5, 250}, {16.5, 16},
                                                {17.5, 18}, {100.4, 100}, {0.6, 1},     {-2.5, -2}};
  for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(ScriptedHostTest, EndsTheRunWhenTheScriptIsUsedUp) {
  ScriptedHost host;
  Console console(host);
  host.Type("x");
  EXPECT_EQ(console.WaitKey(), 'x');
  // The loop has no end of its own: only the exception from the used-up script stops it.
  EXPECT_THROW(for (;;) console.PollKey(), testing::ScriptEnded);
}

}  // namespace
}  // namespace gsedit
