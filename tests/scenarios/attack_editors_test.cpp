// The attack data editor and the TM/HM list editor on the synthetic images:
// keys in, screen rows and the bytes of the file out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using fixture::Bytes;
using fixture::Layout;

// Where one layout keeps the two things these tests change. The tests add a field or entry index
// to these offsets, so both must point at the first byte.
struct Place {
  Layout layout;
  std::size_t tackle;   // attack 33's record
  std::size_t tm_list;  // TM01
};
// An attack record is 7 bytes long, so TACKLE lies 32 * 7 = 0xE0 bytes into the table: for Gold
// 0x41AFE + 0xE0 = 0x41BDE. The shifted layout has both tables two bytes later than Gold.
const std::vector<Place> kPlaces{{Layout::kGold, 0x41BDE, 0x11A66},
                                 {Layout::kCrystal, 0x41BDB, 0x1167A},
                                 {Layout::kShiftedGold, 0x41BE0, 0x11A68}};

// Names a layout in failure traces; a layout that is neither Gold nor Crystal is reported as
// shifted.
std::string LayoutName(Layout layout) {
  return layout == Layout::kGold ? "gold" : layout == Layout::kCrystal ? "crystal" : "shifted";
}

// From the main menu to TACKLE's record, by its name.
void OpenTackle(ScriptedHost& host) { host.Key("9").Key(keys::kEnter).Line("tackle"); }

// The editor opens with the cursor on the attack row, so from there the count is also the field: 1
// is the animation, 7 the effect chance.
void Down(ScriptedHost& host, int times) {
  for (int i = 0; i < times; ++i) host.Key(keys::kDown);
}

TEST(AttackEditorsMenu, TheSecondColumnNamesBothAndOpensThem) {
  Scenario s(fixture::BuildSyntheticRom());
  // Esc must bring the first editor back to the menu, or the next key would not open the second.
  // The lower-case letter opens it just as the capital does in the tests further down.
  s.host.Mark("menu").Key("9").Mark("attack").Key(keys::kEsc).Key("a").Mark("tm");
  s.host.Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("menu").Trimmed(7, 41, 80), "9) Attack Data");
  EXPECT_EQ(s.host.At("menu").Trimmed(8, 41, 80), "A) TMs and HMs");
  EXPECT_EQ(s.host.At("attack").Trimmed(1), "Attack Data Editor");
  EXPECT_EQ(s.host.At("tm").Trimmed(1), "TM/HM Editor");
  EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{}) << "Esc with nothing changed wrote";
}

// Runs one step of one field on a fresh image each time, 3 layouts by 7 fields, so that a step
// landing on a neighbouring byte cannot be hidden by another field's change.
TEST(AttackDataEditor, EachFieldsStepLandsOnItsByteAndNothingElse) {
  // TACKLE: 21 00 23 00 F2 23 00; each field one up.
  const Bytes after{0x22, 0x01, 0x24, 0x01, 0xF3, 0x24, 0x01};
  // Accuracy and effect chance are shown as percents but stepped as raw bytes: accuracy goes from
  // 0xF2 to 0xF3, not from 95 % to 96 %.
  for (const Place& p : kPlaces) {
    for (int f = 0; f < 7; ++f) {
      SCOPED_TRACE(LayoutName(p.layout) + " field " + std::to_string(f));
      Scenario s(fixture::BuildSyntheticRom({.layout = p.layout}));
      OpenTackle(s.host);
      Down(s.host, f + 1);
      s.host.Key(keys::kRight).Key(keys::kEsc);
      ASSERT_TRUE(RunToQuit(s));
      const std::size_t at = p.tackle + static_cast<std::size_t>(f);
      // A range names its first and last byte, both included, so {at, at} allows exactly one byte.
      EXPECT_EQ(s.UnexpectedChanges({{at, at}}), std::vector<std::size_t>{});
      EXPECT_EQ(s.Bytes()[at], after[static_cast<std::size_t>(f)]);
    }
  }
}

// Changes six of the seven fields in one visit, by name, number, step and percent, then checks the
// screen before and after and the whole record in the file.
TEST(AttackDataEditor, TheRecordByNameWithPercentsAndTheCategory) {
  Scenario s(fixture::BuildSyntheticRom({.layout = Layout::kCrystal}));
  OpenTackle(s.host);
  s.host.Mark("tackle");
  // The cursor stays on a field after a typed line, so a single Down leads from each field to the
  // next.
  Down(s.host, 2);
  s.host.Key(keys::kEnter).Line("leech_hit");  // effect by name
  s.host.Key(keys::kDown).Key(keys::kPageUp);  // power 35 -> 45
  s.host.Key(keys::kDown).Key(keys::kEnter).Line("Fire");
  // A typed percent is scaled to 255 and the fraction dropped: 85 * 255 / 100 = 216.75 gives 216,
  // and 10 % gives 25 from 25.5. Shown again, 216 is 84.7 % and appears as 85 %.
  s.host.Key(keys::kDown).Key(keys::kEnter).Line("85");                // accuracy 85 % -> 216
  s.host.Key(keys::kDown).Key(keys::kLeft);                            // PP 35 -> 34
  s.host.Key(keys::kDown).Key(keys::kEnter).Line("10").Mark("typed");  // 10 % -> 25
  s.host.Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  const Snapshot& tackle = s.host.At("tackle");
  const std::vector<std::string> before{
      "Attack:         33 TACKLE",  "",
      "Animation       33",         "Effect          0 NORMAL_HIT",
      "Power           35",         "Type            0 NORMAL",
      "Accuracy        95 % (242)", "PP              35",
      "Effect chance   0 % (0)",    "Category        physical (from the type)"};
  // The first expected row is screen row 3, the attack itself; the fields begin at row 5, where
  // the second comparison starts.
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(tackle.Trimmed(3 + static_cast<int>(i)), before[i]) << i;
  const Snapshot& typed = s.host.At("typed");
  // The category is no byte of the record: it turned from physical to special because the type
  // went from NORMAL to FIRE.
  const std::vector<std::string> rows{
      "Animation       33",         "Effect          3 LEECH_HIT",
      "Power           45",         "Type            20 FIRE",
      "Accuracy        85 % (216)", "PP              34",
      "Effect chance   10 % (25)",  "Category        special (from the type)"};
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(typed.Trimmed(5 + static_cast<int>(i)), rows[i]) << i;
  // The range spans the full record, so it would let a changed animation byte through; the
  // comparison below pins that byte to 0x21.
  EXPECT_EQ(s.UnexpectedChanges({{0x41BDB, 0x41BE1}}), std::vector<std::size_t>{});
  const Bytes now = s.Bytes();
  EXPECT_EQ(Bytes(now.begin() + 0x41BDB, now.begin() + 0x41BE2),
            (Bytes{0x21, 0x03, 0x2D, 0x14, 0xD8, 0x22, 0x19}));
}

// Each case makes one refused entry and then leaves with Esc, which saves as usual. A refused
// typed value leaves the field alone, while a step past the PP limit stops at the limit and is
// still reported.
TEST(AttackDataEditor, ValuesOutOfRangeAreRefused) {
  struct Case {
    std::string what;
    int field;  // rows down from the attack
    std::vector<std::string> keys;
    std::string typed;  // a line after the keys, or none
    std::string message;
  };
  // A PP of 41 typed keeps the old 35, but PgUp from 35 asks for 45 and ends at 40. For the two
  // percent fields the message gives the limits in percent, although the record holds bytes.
  const std::vector<Case> cases{
      {"PP typed", 6, {keys::kEnter}, "41", "Refused: PP is 1 to 40."},
      {"PP stepped past 40", 6, {keys::kPageUp}, "", "Refused: PP is 1 to 40."},
      {"power typed", 3, {keys::kEnter}, "256", "Refused: Power is 0 to 255."},
      {"effect typed", 2, {keys::kEnter}, "157", "Refused: Effect is 0 to 156."},
      {"type by a name none has", 4, {keys::kEnter}, "wood", "Refused: no such name."},
      {"accuracy over 100 %", 5, {keys::kEnter}, "101", "Refused: Accuracy is 0 to 100 %."},
      {"effect chance under 0", 7, {keys::kLeft}, "", "Refused: Effect chance is 0 to 100 %."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s(fixture::BuildSyntheticRom());
    OpenTackle(s.host);
    Down(s.host, c.field);
    for (const std::string& key : c.keys) s.host.Key(key);
    if (!c.typed.empty()) s.host.Line(c.typed);
    s.host.Mark("refused").Key(keys::kEsc);
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("refused").Trimmed(22), c.message);
    // PP stepped to 40 is a change; the rest left the record as it was.
    if (c.what == "PP stepped past 40") {
      // PP is the sixth byte of the record, 0x41BDE + 5 = 0x41BE3.
      EXPECT_EQ(s.UnexpectedChanges({{0x41BE3, 0x41BE3}}), std::vector<std::size_t>{});
      EXPECT_EQ(s.Bytes()[0x41BE3], 40);
    } else {
      EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
    }
  }
}

TEST(AttackDataEditor, LeavingWithoutSavingWritesNothing) {
  Scenario s(fixture::BuildSyntheticRom());
  OpenTackle(s.host);
  // One step on the animation makes the record differ, which is what brings up the question;
  // without a change there would be nothing to ask about.
  s.host.Key(keys::kDown).Key(keys::kRight).Key("q").Mark("asked").Key("y");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("asked").Trimmed(23), "Leave without saving your changes? (Y/N)");
  EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
}

// Changes the first and last entries of the list in each layout. In Crystal the last entry is a
// tutor attack, which has a second copy in the tutor's code that must change with it.
TEST(TmHmEditor, AnEntryByNameLandsOnItsByteAndNothingElse) {
  for (const Place& p : kPlaces) {
    SCOPED_TRACE(LayoutName(p.layout));
    Scenario s(fixture::BuildSyntheticRom({.layout = p.layout}));
    s.host.Key("A").Mark("list").Key(keys::kEnter).Line("tackle").Mark("typed");
    // Up from TM01 wraps round to the last entry, which saves walking through the list.
    s.host.Key(keys::kUp).Key(keys::kRight).Key(keys::kEsc);  // the last entry: one on
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("list").Trimmed(3),
              "TM01 DOUBLE JAB           TM21 BONE DANCE           TM41 FIRE SLAM");
    EXPECT_EQ(s.host.At("typed").Trimmed(3),
              "TM01 TACKLE               TM21 BONE DANCE           TM41 FIRE SLAM");
    const bool crystal = p.layout == Layout::kCrystal;
    // 50 TMs and 7 HMs put the last entry at index 56; Crystal's three tutor entries move it to
    // 59.
    const std::size_t last = p.tm_list + (crystal ? 59 : 56);
    std::vector<ByteRange> allowed{{p.tm_list, p.tm_list}, {last, last}};
    if (crystal) allowed.push_back({0x492B1, 0x492B1});  // MT03 in the tutor's code
    EXPECT_EQ(s.UnexpectedChanges(allowed), std::vector<std::size_t>{});
    const Bytes now = s.Bytes();
    EXPECT_EQ(now[p.tm_list], 33);
    // The attack after HM07's 0x9A, MT03's 0x3A: neither is in the list.
    EXPECT_EQ(now[last], crystal ? 0x3B : 0x9B);
    if (crystal) {
      EXPECT_EQ(now[0x492B1], 0x3B);
    }
  }
}

// Types five refused entries over TM01. STAR KICK is held by TM02, so its name and its number 20
// must both be caught as duplicates; 0 and 252 lie just outside the range on either side.
TEST(TmHmEditor, ZeroAndAnAttackTwiceAreRefused) {
  struct Case {
    std::string typed;
    std::string message;
  };
  for (const Case& c : {
           Case{"0", "Refused: Attacks are 1 to 251: 0 would end the list."},
           Case{"252", "Refused: Attacks are 1 to 251: 0 would end the list."},
           Case{"star kick",
                "Refused: That attack is in the list already: the game finds only the first."},
           Case{"20",
                "Refused: That attack is in the list already: the game finds only the first."},
           Case{"wood", "Refused: no such attack."},
       }) {
    SCOPED_TRACE(c.typed);
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key("A").Key(keys::kEnter).Line(c.typed).Mark("refused").Key(keys::kEsc);
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("refused").Trimmed(24), c.message);
    EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
  }
}

TEST(TmHmEditor, StepsPassAttacksTheListHoldsAlready) {
  // TM02 STAR KICK (20): 21 IRON KICK is TM38's, so Right gives 22; Left
  // from there gives 20 again, PgDn ten attacks not in the list down.
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("A").Key(keys::kDown).Key(keys::kRight).Mark("right").Key(keys::kLeft).Mark("left");
  // PgDn goes from 20 to 8, which is twelve numbers down and not ten, because two of the attacks
  // on the way are already in the list and do not count.
  s.host.Key(keys::kPageDown).Mark("down").Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  // The columns are 26 characters wide, so the first 26 are TM02's cell alone, without its
  // neighbours in the row.
  EXPECT_EQ(s.host.At("right").Row(4).substr(0, 26), "TM02 MIND KICK            ");
  EXPECT_EQ(s.host.At("left").Row(4).substr(0, 26), "TM02 STAR KICK            ");
  EXPECT_EQ(s.host.At("down").Row(4).substr(0, 26), "TM02 IRON JAB             ");
  EXPECT_EQ(s.UnexpectedChanges({{0x11A67, 0x11A67}}), std::vector<std::size_t>{});
  EXPECT_EQ(s.Bytes()[0x11A67], 8);
}

TEST(TmHmEditor, CrystalsTutorEntriesChangeTheTutorsCodeOrAreRefusedWithoutIt) {
  {
    Scenario s(fixture::BuildSyntheticRom({.layout = Layout::kCrystal}));
    // Three Ups from TM01 wrap through MT03 and MT02 to MT01. It is entry 58, 17 places after TM41
    // at the top of the third column, hence row 20.
    s.host.Key("A").Key(keys::kUp).Key(keys::kUp).Key(keys::kUp).Mark("tutor");
    s.host.Key(keys::kEnter).Line("tackle").Key(keys::kEsc);
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("tutor").Trimmed(20),
              "TM18 DARK SPIN            TM38 IRON KICK            MT01 QUICK FANG");
    EXPECT_EQ(s.host.At("tutor").Trimmed(1), "TM/HM Editor");
    // MT01 follows the 57 TMs and HMs, so its list byte is 0x1167A + 57 = 0x116B3; the other
    // address is its copy in the tutor's code.
    EXPECT_EQ(s.UnexpectedChanges({{0x116B3, 0x116B3}, {0x492B4, 0x492B4}}),
              std::vector<std::size_t>{});
    EXPECT_EQ(s.Bytes()[0x116B3], 33);
    EXPECT_EQ(s.Bytes()[0x492B4], 33);
  }
  Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kCrystal});
  // One altered byte is enough for the code not to be recognised. It is set before the scenario
  // takes the image, so it belongs to the starting state and does not count as a change.
  image[0x492A8] = 0xFD;  // no longer the tutor's code
  Scenario s(image);
  s.host.Key("A").Key(keys::kUp).Key(keys::kEnter).Line("tackle").Mark("refused");
  // A step has to be refused like a typed name, since either would leave the list and the tutor's
  // code naming different attacks.
  s.host.Key(keys::kRight).Mark("stepped").Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("refused").Trimmed(1),
            "TM/HM Editor   (the move tutor's code was not found)");
  EXPECT_EQ(s.host.At("refused").Trimmed(24),
            "Refused: The move tutor's code was not found: its attacks cannot change.");
  EXPECT_EQ(s.host.At("stepped").Trimmed(24),
            "Refused: The move tutor's code was not found: its attacks cannot change.");
  EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
}

}  // namespace
}  // namespace gsedit::testing
