// The base stats editor, 8) in the main menu, on the synthetic images: keys
// in, screen rows and the bytes of the file out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/program.h"
#include "support/scenario.h"
#include "support/synthetic_base_data.h"
#include "support/synthetic_rom.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::Layout;

// Attributes the tests expect on screen: red for the selected field, grey for the other values,
// dark grey for bytes that are shown but cannot be changed.
constexpr std::uint8_t kGrey = 0x07;
constexpr std::uint8_t kRed = 0x04;
constexpr std::uint8_t kDarkGrey = 0x08;

// Bulbasaur's record in each layout.
struct Place {
  Layout layout;
  // Offset of byte 0 of the first record. Records are 32 bytes, so Pokemon n starts 32 * (n - 1)
  // bytes further on.
  std::size_t table;
};
const std::vector<Place> kPlaces = {
    {Layout::kGold, 0x51B0B}, {Layout::kCrystal, 0x51424}, {Layout::kShiftedGold, 0x51B20}};

Bytes Image(Layout layout) { return fixture::BuildSyntheticRom({.layout = layout}); }

// Hands back the same host, so that a run of repeated keys can stand at the head of a longer
// chain.
ScriptedHost& Times(ScriptedHost& host, const std::string& key, int count) {
  for (int i = 0; i < count; ++i) host.Key(key);
  return host;
}

// Compares the first 23 screen rows, blank ones included, so stray text shows up as well as a
// wrong value. Moving the cursor and leaving with Esc must not write.
TEST(BaseStatsEditor, EveryFieldByNameAndTheFixedBytesShown) {
  Scenario s(Image(Layout::kGold));
  s.host.Key("8").Mark("entry").Key(keys::kUp).Mark("last field").Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  const Snapshot& entry = s.host.At("entry");
  // Egg steps are stored in units of 256, so the byte 20 is shown with 20 * 256 = 5120 steps.
  const std::vector<std::string> rows = {
      "Base Stats Editor",
      "Pokemon name: BRAMBLIN",
      "Number:  1",
      "",
      "HP               45                     Item 2           none",
      "Attack           49                     Gender ratio     12.5 % female",
      "Defence          49                     Egg steps        20 (5120 steps)",
      "Speed            45                     Growth rate      medium slow",
      "Special attack   65                     Egg group 1      Monster",
      "Special defence  65                     Egg group 2      Grass",
      "Type 1           GRASS                  Species          1",
      "Type 2           POISON                 Byte 14          100",
      "Catch rate       45                     Byte 16          5",
      "Base experience  64                     Picture size     0x55",
      "Item 1           none                   Unused           00 00 00 00",
      "",
      "",
      "",
      "",
      "",
      "Up/Down: field  Left/Right: -1/+1  PgUp/PgDn: +10/-10  Enter: type  Tab: TMs",
      "Press Esc to save and quit, Q to quit without saving",
      "",
  };
  for (std::size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(entry.Trimmed(static_cast<int>(r) + 1), rows[r]) << r + 1;
  // The number selected; the fixed bytes in dark grey.
  EXPECT_EQ(entry.Attr(3, 10), kRed);
  // Values start at column 18 on the left and 58 on the right; column 41 is the start of the
  // right-hand labels, so the label of a fixed byte is grey too.
  EXPECT_EQ(entry.Attr(5, 18), kGrey);
  EXPECT_EQ(entry.Attr(11, 41), kDarkGrey);
  EXPECT_EQ(entry.Attr(15, 58), kDarkGrey);
  // Up from the number: the last field that changes, egg group 2.
  const Snapshot& last = s.host.At("last field");
  // Up wraps from the number to the end of the fields and passes over the fixed bytes, which the
  // cursor cannot stop on.
  EXPECT_EQ(last.Attr(10, 58), kRed);
  EXPECT_EQ(last.Attr(3, 10), kGrey);
  EXPECT_EQ(last.Trimmed(23), "Egg group 2: byte 23 (low 4 bits), 1 to 15");
  EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
}

// One step up of every field that changes, in screen order: each lands on
// its byte, the egg groups on the two halves of byte 23, nothing else.
TEST(BaseStatsEditor, EachFieldWritesItsByteInEveryLayout) {
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(static_cast<int>(p.layout));
    Scenario s(Image(p.layout));
    s.host.Key("8");
    // Down comes before Right, so the first step falls on HP and not on the number, which would
    // switch to another Pokemon. The 17 fields fill 16 bytes, as the egg groups share one.
    for (int field = 0; field < 17; ++field) s.host.Key(keys::kDown).Key(keys::kRight);
    s.host.Key(keys::kEsc);
    ASSERT_TRUE(RunToQuit(s));
    const Bytes now = s.Bytes();
    // Pairs of byte offset in the record and value expected after the step. The gender ratio moves
    // to the next permitted value, 31 to 63, and not to 32. Byte 23 goes from 0x17 to 0x28 because
    // each half is raised by one. Offsets left out, such as 0, 14 and 16, must keep their values.
    const std::vector<std::pair<std::size_t, int>> written = {
        {1, 46}, {2, 50},  {3, 50}, {4, 46}, {5, 66},  {6, 66},  {7, 0x17}, {8, 0x04},
        {9, 46}, {10, 65}, {11, 1}, {12, 1}, {13, 63}, {15, 21}, {22, 4},   {23, 0x28}};
    std::vector<ByteRange> allowed;
    for (const auto& [byte, value] : written) {
      EXPECT_EQ(now[p.table + byte], value) << byte;
      allowed.push_back({p.table + byte, p.table + byte});
    }
    EXPECT_EQ(s.UnexpectedChanges(allowed), std::vector<std::size_t>{});
  }
}

// Typed values: numbers and names; the other species through Left and Enter.
TEST(BaseStatsEditor, TypedValuesByNumberOrName) {
  Scenario s(Image(Layout::kGold));
  // Left from number 1 wraps to 251. The cursor is still on the number, so Enter there takes the
  // Pokemon to go to.
  s.host.Key("8").Key(keys::kLeft).Mark("last pokemon").Key(keys::kEnter).Line("25").Mark("25");
  Times(s.host, keys::kDown, 4).Key(keys::kEnter).Line("100");              // speed
  // Names are matched without regard to case, as fire, marble and dragon show against the capitals
  // or mixed case on screen.
  Times(s.host, keys::kDown, 3).Key(keys::kEnter).Line("fire");             // type 1
  Times(s.host, keys::kDown, 4).Key(keys::kEnter).Line("marble");           // item 1
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter).Line("254");   // gender ratio
  // SLOW has to give slow, value 5, and not medium slow, value 3, which contains the same word.
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter).Line("SLOW");  // growth rate
  s.host.Key(keys::kDown).Key(keys::kEnter).Line("dragon").Mark("typed").Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("last pokemon").Trimmed(2), "Pokemon name: YARZAR");
  EXPECT_EQ(s.host.At("last pokemon").Trimmed(3), "Number:  251");
  EXPECT_EQ(s.host.At("25").Trimmed(2), "Pokemon name: FENDER");
  EXPECT_EQ(s.host.At("25").Trimmed(8),
            "Speed            90                     Growth rate      slightly fast");
  const Snapshot& typed = s.host.At("typed");
  EXPECT_EQ(typed.Trimmed(8), "Speed            100                    Growth rate      slow");
  EXPECT_EQ(typed.Trimmed(9), "Special attack   50                     Egg group 1      Dragon");
  EXPECT_EQ(typed.Trimmed(11), "Type 1           FIRE                   Species          25");
  EXPECT_EQ(typed.Trimmed(15),
            "Item 1           MARBLE                 Unused           00 00 00 00");
  // Number 25 lies 24 records after the first: 0x51B0B + 32 * 24 = 0x51E0B.
  const std::size_t pikachu = 0x51B0B + 32 * 24;
  const Bytes now = s.Bytes();
  EXPECT_EQ(now[pikachu + 4], 100);
  EXPECT_EQ(now[pikachu + 7], 0x14);
  EXPECT_EQ(now[pikachu + 11], 1);
  EXPECT_EQ(now[pikachu + 13], 254);
  EXPECT_EQ(now[pikachu + 22], 5);
  // Dragon is 14, the high half 0xE; the low half 0xB has to survive the write, since both groups
  // live in this byte.
  EXPECT_EQ(now[pikachu + 23], 0xEB);  // Dragon, and egg group 2 as it was
  EXPECT_EQ(s.UnexpectedChanges({{pikachu + 4, pikachu + 4},
                                 {pikachu + 7, pikachu + 7},
                                 {pikachu + 11, pikachu + 11},
                                 {pikachu + 13, pikachu + 13},
                                 {pikachu + 22, pikachu + 23}}),
            std::vector<std::size_t>{});
}

// Takes HP, type 2, the gender ratio and egg group 1 past their limits in one visit. Each message
// gives the rejected input and then the field's hint, and the final bytes show that the last
// accepted values were saved.
TEST(BaseStatsEditor, ValuesOutsideTheRangeAreRefused) {
  Scenario s(Image(Layout::kGold));
  s.host.Key("8").Key(keys::kDown).Key(keys::kEnter).Line("255").Key(keys::kRight).Mark("step");
  s.host.Key(keys::kEnter).Line("0").Mark("zero").Key(keys::kEnter).Line("3x").Mark("text");
  // PgDn takes HP from 255 to 245, the first PgUp brings it back to 255, and the second asks for
  // 265 and is refused.
  s.host.Key(keys::kPageDown).Mark("page down").Key(keys::kPageUp).Key(keys::kPageUp).Mark("page");
  Times(s.host, keys::kDown, 7).Key(keys::kEnter).Line("28").Mark("type");  // type 2
  s.host.Key(keys::kEnter).Line("27").Key(keys::kRight).Mark("type step");
  // The field takes the stored byte and not a percent, and just the seven listed values count: 100
  // is below 255 but is not one of them.
  Times(s.host, keys::kDown, 5).Key(keys::kEnter).Line("100").Mark("gender");
  s.host.Key(keys::kEnter).Line("255").Key(keys::kRight).Mark("gender step");
  // Two steps down from 255 pass 254 and end at 191, shown as 75 % female. The steps follow the
  // list of values, so their sizes differ.
  s.host.Key(keys::kLeft).Key(keys::kLeft).Mark("two steps down");
  Times(s.host, keys::kDown, 3).Key(keys::kEnter).Line("16").Mark("group");
  s.host.Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("step").Trimmed(23), "Refused: 256. HP: byte 1, 1 to 255");
  EXPECT_EQ(s.host.At("step").Trimmed(5),
            "HP               255                    Item 2           none");
  EXPECT_EQ(s.host.At("zero").Trimmed(23), "Refused: 0. HP: byte 1, 1 to 255");
  EXPECT_EQ(s.host.At("text").Trimmed(23), "Refused: 3x. HP: byte 1, 1 to 255");
  EXPECT_EQ(s.host.At("page down").Row(5).substr(0, 20), "HP               245");
  EXPECT_EQ(s.host.At("page").Trimmed(23), "Refused: 265. HP: byte 1, 1 to 255");
  EXPECT_EQ(s.host.At("type").Trimmed(23), "Refused: 28. Type 2: byte 8, 0 to 27");
  EXPECT_EQ(s.host.At("type step").Trimmed(23), "Refused: 28. Type 2: byte 8, 0 to 27");
  EXPECT_EQ(s.host.At("gender").Trimmed(23),
            "Refused: 100. Gender ratio: byte 13, 0, 31, 63, 127, 191, 254, 255");
  EXPECT_EQ(s.host.At("gender step").Trimmed(23),
            "Refused: 256. Gender ratio: byte 13, 0, 31, 63, 127, 191, 254, 255");
  EXPECT_EQ(s.host.At("two steps down").Trimmed(6).substr(40), "Gender ratio     75 % female");
  EXPECT_EQ(s.host.At("group").Trimmed(23),
            "Refused: 16. Egg group 1: byte 23 (high 4 bits), 1 to 15");
  const Bytes now = s.Bytes();
  EXPECT_EQ(now[0x51B0B + 1], 255);
  EXPECT_EQ(now[0x51B0B + 8], 27);
  EXPECT_EQ(now[0x51B0B + 13], 191);
  EXPECT_EQ(
      s.UnexpectedChanges(
          {{0x51B0B + 1, 0x51B0B + 1}, {0x51B0B + 8, 0x51B0B + 8}, {0x51B0B + 13, 0x51B0B + 13}}),
      std::vector<std::size_t>{});
}

// TM01 is the lowest bit of byte 24, HM07 the lowest of byte 31, Crystal's
// three tutor attacks the next three.
TEST(BaseStatsEditor, TheTmHmGridsBitOrder) {
  struct Case {
    Layout layout;
    std::size_t table;
    int tutors;
    // Expected final byte: 0x01 for HM07 alone, 0x0F when Crystal's three tutor bits, 0x02, 0x04
    // and 0x08, are set as well.
    int byte31;
  };
  for (const Case& c :
       {Case{Layout::kGold, 0x51B0B, 0, 0x01}, Case{Layout::kCrystal, 0x51424, 3, 0x0F},
        Case{Layout::kShiftedGold, 0x51B20, 0, 0x01}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    Scenario s(Image(c.layout));
    s.host.Key("8").Key(keys::kTab).Key(keys::kDown).Key(keys::kSpace).Mark("TM01");
    // The grid has 15 entries to a column. Three columns right of TM01 is entry 46, and 11 further
    // down is entry 57, HM07, on row 5 + 11 = 16.
    Times(s.host, keys::kRight, 3);
    Times(s.host, keys::kDown, 11).Key(keys::kSpace).Mark("HM07");
    for (int t = 0; t < c.tutors; ++t) s.host.Key(keys::kDown).Key(keys::kSpace);
    // Back to the grid where it was; down to TM01 and twice more: learnt still.
    s.host.Key(keys::kTab)
        .Key(keys::kTab)
        .Key(keys::kDown)
        .Key(keys::kDown)
        .Key(keys::kSpace)
        .Key(keys::kSpace);
    s.host.Mark("grid").Key(keys::kEsc);
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("TM01").Trimmed(1), "Base Stats Editor: TMs and HMs");
    EXPECT_EQ(s.host.At("TM01").Row(5).substr(0, 20), "x TM01 DOUBLE JAB   ");
    EXPECT_EQ(s.host.At("TM01").Attr(5, 1), kRed);
    EXPECT_EQ(s.host.At("HM07").Row(16).substr(60, 20), "x HM07 WAVE DANCE   ");
    EXPECT_EQ(s.host.At("HM07").Attr(16, 61), kRed);
    const Bytes now = s.Bytes();
    EXPECT_EQ(now[c.table + 24], 0x27);
    EXPECT_EQ(now[c.table + 31], c.byte31);
    EXPECT_EQ(s.UnexpectedChanges({{c.table + 24, c.table + 24}, {c.table + 31, c.table + 31}}),
              std::vector<std::size_t>{});
    if (c.tutors != 0) {
      EXPECT_EQ(s.host.At("grid").Trimmed(19).substr(60), "x MT03 LEAF FANG");
    } else {
      // Row 17 of the fourth column is where entry 58 would stand; without tutor attacks the cell
      // must be blank.
      EXPECT_EQ(s.host.At("grid").Row(17).substr(60), std::string(20, ' '));  // no entry 58
    }
  }
}

TEST(BaseStatsEditor, LeavingWithoutSavingWritesNothing) {
  Scenario s(Image(Layout::kGold));
  // No question may come up here: if it did, the next 8 would go to the question and not to the
  // menu.
  s.host.Key("8").Key("q");  // nothing changed: at once
  s.host.Key("8").Key(keys::kDown).Key(keys::kRight).Key("Q").Mark("question").Key("N");
  // N returns to the editor with HP still at 46. Left brings it back to 45, so the record equals
  // the saved one and Esc has no difference to write.
  s.host.Key(keys::kLeft).Key(keys::kEsc);  // changed back: nothing to write
  s.host.Key("8").Key(keys::kDown).Key(keys::kRight).Key("q").Key("Y");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("question").Trimmed(24), "Leave without saving your changes? (Y/N)");
  EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
}

// Editing works as usual in read-only mode, and the refusal comes on Esc as a notice that waits
// for a key. The full file is compared with the original, without any allowed range.
TEST(BaseStatsEditor, ReadOnlyWritesNothing) {
  Scenario s(Image(Layout::kCrystal));
  s.host.Key("8").Key(keys::kDown).Key(keys::kRight).Key(keys::kEsc).Mark("told").Key(" ");
  // Q is given here because this test calls Run itself, to pass its options, in place of
  // RunToQuit.
  s.host.Mark("menu after the editor").Key("Q");
  ProgramOptions options;
  options.read_only = true;
  ASSERT_EQ(s.Run(options), kExitOk);
  EXPECT_EQ(s.host.At("told").Trimmed(1), "Opened read-only: nothing was written.");
  EXPECT_EQ(s.Bytes(), s.original());
}

// Without the code: Gold's records at the known offset; the hack's moved
// records are nowhere, and the editor says so.
TEST(BaseStatsEditor, WithoutTheCodeTheKnownOffsetOrNothing) {
  Scenario gold(fixture::BuildSyntheticRom({.pointing_code = false}));
  gold.host.Key("8").Key(keys::kDown).Key(keys::kRight).Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(gold));
  // HP is byte 1 of the first record, 0x51B0B + 1, and one step takes it from 45 to 46.
  EXPECT_EQ(gold.Bytes()[0x51B0C], 46);
  EXPECT_EQ(gold.UnexpectedChanges({{0x51B0C, 0x51B0C}}), std::vector<std::size_t>{});

  // The moved records start at 0x51B20, 0x15 bytes after the known offset. Editing at the known
  // offset would change the wrong bytes, so the editor has to stop at a notice and write nothing.
  Scenario hack(
      fixture::BuildSyntheticRom({.layout = Layout::kShiftedGold, .pointing_code = false}));
  hack.host.Key("8").Mark("notice").Key(" ");
  ASSERT_TRUE(RunToQuit(hack));
  EXPECT_EQ(hack.host.At("notice").Trimmed(1),
            "Not available: BaseData was not found in this image.");
  EXPECT_EQ(hack.UnexpectedChanges(), std::vector<std::size_t>{});
}

}  // namespace
}  // namespace gsedit::testing
