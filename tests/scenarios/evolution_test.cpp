// The evolution editor on the synthetic image: keys in, screen rows and ROM
// bytes out.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/exit.h"
#include "editors/editors.h"
#include "rom/rom_file.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit {
namespace {

using fixture::Bytes;
using testing::Scenario;
using testing::ScriptedHost;
using testing::Snapshot;

// Held as std::string so that they can sit in one key list with typed characters such as "1" or
// "Q".
const std::string kLeft = keys::kLeft;
const std::string kRight = keys::kRight;
const std::string kEnter = keys::kEnter;
const std::string kEsc = keys::kEsc;

// Where a Pokemon's evolution list starts in the synthetic image.
std::size_t ListOffset(int pokemon) {
  // The table is indexed by the Pokemon's own number, with no minus one. An ordinary record there
  // takes three bytes: type, then level, item or time of day, then target. So ListOffset(1) + 1 is
  // Pokemon 1's level and ListOffset(44) + 3 the start of Pokemon 44's second record.
  return fixture::SyntheticRomFacts().species[pokemon].evolution;
}

// resize also cuts: a text longer than the width loses its end, so an expected row must fit in 80
// columns.
std::string Pad(const std::string& text, std::size_t width = 80) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// Steps the browser from one Pokemon to another with the arrows.
void Go(ScriptedHost& host, int from, int to) {
  // At most one of the two loops runs, and the count never wraps. The caller has to know where the
  // cursor stands, as a wrong start lands elsewhere without any error here. The item choices take
  // the same arrows, so tests use this for them as well.
  for (; from < to; ++from) host.Key(kRight);
  for (; from > to; --from) host.Key(kLeft);
}

// The program on an image: "7" in the main menu opens the evolution editor.
class EvolutionRun : public Scenario {
 public:
  // The image, patched or not, becomes the scenario's original, so Changed() reports what the
  // program did and not the bytes a test set beforehand.
  explicit EvolutionRun(fixture::Bytes image = fixture::BuildSyntheticRom())
      : Scenario(std::move(image)) {}

  // The whole program until Quit, which the script's last Escape leads to.
  bool RunToQuit() {
    // This key goes behind all that the test has queued, so the script must have left the editor
    // by then. In the browser Q would mean leaving without saving, and the main menu would get no
    // key to quit with.
    host.Key("Q");
    return Run() == kExitOk;
  }

  // The editor alone, visit after visit, on the file opened as the program
  // opens it: for files that the main menu's credit patch would lengthen.
  bool Visit(int visits = 1) {
    // Every visit uses up its own keys from the script, so each needs an Escape or a Q that ends
    // it. No key for the main menu belongs in the script here.
    RomFile rom;
    rom.Open(path());
    // The layout is given and not worked out from the file, so images of one repeated byte and
    // files cut short are read at the same offsets as a whole one.
    RomLayout layout = KnownLayout(GameVersion::kGold);
    Session session{console, rom, layout};
    try {
      for (int i = 0; i < visits; ++i) EvolutionEditor(session);
    } catch (const testing::ScriptEnded& ended) {
      // Both ways of running out give false, so the caller's ASSERT_TRUE stops the test. The extra
      // failure tells an editor that kept polling from a script that simply had too few keys.
      if (ended.poll_limit) ADD_FAILURE() << "the editor polled past its limit";
      return false;
    }
    // Closed before the test reads the file again through Now().
    rom.Close();
    return true;
  }

  // The file as it is now, read in one go.
  fixture::Bytes Now() const {
    // Opening at the end makes tellg() give the file's size. The seek back to 0 has to come before
    // the read, which would otherwise start at the end and get nothing.
    std::ifstream in(path(), std::ios::binary | std::ios::ate);
    fixture::Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  // The offsets that changed outside the credit patch that every menu entry
  // writes.
  std::vector<std::size_t> Changed() const {
    // The result holds offsets and no values, so tests look up the new bytes in Now(), and those
    // on short files compare the size separately.
    return testing::OutsideRanges(testing::DiffOffsets(original(), Now()),
                                  {testing::kCreditPatchRange});
  }
};

const std::string kOpen = "7";

// One expected screen row: the snapshot's mark, the row number and its text. Trimming takes off
// trailing blanks but leaves leading ones, which is why the underline of the title is given with
// its 33 blanks in front.
struct RowCase {
  const char* mark;
  int row;
  std::string text;  // trimmed
};

// Uses EXPECT, so one wrong row does not hide the others; the mark and row in the message tell
// which entry failed.
void ExpectRows(const ScriptedHost& host, const std::vector<RowCase>& cases) {
  for (const RowCase& c : cases) {
    EXPECT_EQ(host.At(c.mark).Trimmed(c.row), c.text) << c.mark << " row " << c.row;
  }
}

// Compares the characters on the screen and not the cursor, which a snapshot also holds.
bool SameText(const Snapshot& a, const Snapshot& b) { return a.text == b.text; }

// Walks once through Pokemon that between them have level, item, trade and happiness records, and
// marks the screen at each. Keys and marks are only queued here; the program runs in RunToQuit(),
// so the snapshots can be looked at after that call and not before.
TEST(EvolutionBrowser, ShowsEveryKindOfRecordInWords) {
  EvolutionRun run;
  auto& h = run.host;
  h.Key(kOpen);
  h.Mark("1");
  Go(h, 1, 12);
  Go(h, 12, 13);
  h.Mark("13");
  Go(h, 13, 25);
  h.Mark("25");
  Go(h, 25, 42);
  h.Mark("42");
  Go(h, 42, 44);
  h.Mark("44");
  Go(h, 44, 61);
  h.Mark("61");
  Go(h, 61, 64);
  h.Mark("64");
  Go(h, 64, 117);
  h.Mark("117");
  Go(h, 117, 133);
  h.Mark("133");
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());

  const Snapshot& first = h.At("1");
  // Row() compares all 80 columns, so this also proves that nothing is left over behind the text.
  // Trimmed() would not show stray blanks.
  EXPECT_EQ(first.Row(1), Pad(std::string(33, ' ') + "EVOLUTION EDITOR"));
  EXPECT_EQ(first.Row(4),
            Pad("Use the left and right arrow keys to switch between pokemon, once you have "));
  EXPECT_EQ(first.Row(10), Pad("At level 16 it will evolve into CINBLIN"));
  ExpectRows(
      h, {
             {"1", 2, std::string(33, ' ') + "========= ======"},
             {"1", 3, ""},
             {"1", 5, "found the pokemon you want to edit, press the enter key. You cannot add"},
             {"1", 6, "evolutions using this program."},
             {"1", 8, "POKEMON #1 - BRAMBLIN"},
             {"1", 11, ""},
             {"1", 15, ""},
             {"1", 16, "Press ENTER to change this evolution"},
             {"1", 17, ""},
             {"1", 18, "Press Escape to save and quit, Q to quit without saving"},
             // The nine blanks behind the name wipe the longer name shown before.
             {"13", 8, "POKEMON #13 - PELBLIN"},
             {"25", 10, "When a IRON HERB is used it will evolve into GLIMDER"},
             {"42", 10, "When it is happy, it'll evolve to BRAMTUFF"},
             {"44", 10, "At level 21 it will evolve into GRUMBLEPAW"},
             {"44", 11, "When a SUN HERB is used it will evolve into QUILTUFF"},
             {"44", 12, "When traded it will evolve to FENLUX"},
             {"44", 13, ""},
             {"61", 11, "When traded it will evolve to VEXTUFF, requires GOLD TONIC"},
             {"61", 12, "When it is happy, it'll evolve to VEXLUX"},
             {"64", 10, "When traded it will evolve to CINMIT"},
             {"133", 12, "When a MOSS HERB is used it will evolve into MORRACK"},
             {"133", 13, "When it is happy, it'll evolve to JUNVOLT during the day"},
             {"133", 14, "When it is happy, it'll evolve to KELVOLT at night"},
             {"133", 16, "Press ENTER to change this evolution"},
         });
  // Exactly 80 columns with its trailing blanks: still one row.
  EXPECT_EQ(h.At("117").Row(10),
            Pad("When traded it will evolve to QUARTZHORN, requires RED BERRY"));
  // The line above fills its row to the last column: 60 characters of text and 20 blanks. If that
  // moved the output on by a row, the prompt would stand on row 17 and not 16.
  EXPECT_EQ(h.At("117").Trimmed(11), "");
  EXPECT_EQ(h.At("117").Trimmed(16), "Press ENTER to change this evolution");
  // Escape saves, so this run did go through the writing path; the lists must come out byte for
  // byte as they were read.
  EXPECT_TRUE(run.Changed().empty());
}

// Names with the games' characters, shown as every text editor shows them:
// the signs, the apostrophe, digits and POKe in Pokemon and item names.
TEST(EvolutionBrowser, NamesShowTheGamesCharacters) {
  // Five bytes of the lists are replaced before the run. They are part of the original that
  // Changed() compares with, so they do not count as changes.
  Bytes image = fixture::BuildSyntheticRom();
  image[ListOffset(1) + 2] = 29;    // level 16: NIBLIN and the female sign
  image[ListOffset(25) + 1] = 82;   // item MOLE'S CLAW
  image[ListOffset(25) + 2] = 233;  // COGLET2
  image[ListOffset(61) + 4] = 57;   // trade holding PASS 0134
  image[ListOffset(61) + 5] = 32;   // NIBLIN and the male sign
  EvolutionRun run(image);
  auto& h = run.host;
  h.Key(kOpen);
  h.Mark("1");
  Go(h, 1, 25);
  h.Mark("25");
  // The first Enter opens the dialog, which goes straight to the type because there is one
  // evolution; the second keeps the type and the third keeps the target.
  h.Key(kEnter).Key(kEnter).Key(kEnter);  // the item choice starts at item 1
  Go(h, 1, 5);
  h.Mark("item 5");
  Go(h, 5, 57);
  h.Mark("item 57");
  Go(h, 57, 82);
  // Item 82 is what the image already holds for Pokemon 25, so choosing it stores the same byte
  // and the file stays unchanged.
  h.Mark("item 82").Key(kEnter);
  Go(h, 25, 29);
  h.Mark("29");
  Go(h, 29, 61);
  h.Mark("61");
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());
  // The screen's characters are single bytes: \x0C is the female sign, \x0B the male sign and \x82
  // the accented e. A hex escape takes in all hex digits that follow it, so a text with a digit or
  // a letter from A to F right behind one must be split into two literals. Item numbers are shown
  // in hex: 57 appears as 39 and 82 as 52.
  ExpectRows(h, {
                    {"1", 10, "At level 16 it will evolve into NIBLIN\x0C"},
                    {"25", 8, "POKEMON #25 - FENDER"},
                    {"25", 10, "When a MOLE'S CLAW is used it will evolve into COGLET2"},
                    {"item 5", 20, "05 - POK\x82 ORB"},
                    {"item 57", 20, "39 - PASS 0134"},
                    {"item 82", 20, "52 - MOLE'S CLAW"},
                    {"29", 8, "POKEMON #29 - NIBLIN\x0C"},
                    {"61", 11, "When traded it will evolve to NIBLIN\x0B, requires PASS 0134"},
                });
  EXPECT_TRUE(run.Changed().empty());
}

// Checks that Enter opens no dialog for these two kinds of Pokemon, and that the drawing wipes the
// rows it is responsible for while others keep old text.
TEST(EvolutionBrowser, PokemonWithoutEvolutionsOrWithASpecialRecordCannotBeChanged) {
  struct Case {
    const char* name;
    Bytes image;
  };
  std::vector<Case> cases;
  cases.push_back({"Tyrogue as built", fixture::BuildSyntheticRom()});
  // 5, 20, 1, 2: a special record whose fourth byte is a normal type code,
  // which a walk taking 5 for an ordinary type would show as an item record.
  cases.push_back({"special record then a normal type code", fixture::BuildSyntheticRom()});
  // An ordinary record has three bytes and the special one four. This offset is therefore the
  // fourth byte of the same record, where a walk in steps of three would look for the next type.
  cases.back().image[ListOffset(236) + 3] = 0x02;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EvolutionRun run(c.image);
    auto& h = run.host;
    h.Key(kOpen);
    // The walk passes 133, whose evolutions fill rows 10 to 14 with the prompt on row 16. That
    // gives the drawing of 134 something to wipe; after a Pokemon with fewer evolutions blank rows
    // would prove less.
    Go(h, 1, 133);
    Go(h, 133, 134);
    h.Mark("134");
    h.Key(kEnter).Mark("134 enter");
    Go(h, 134, 235);
    Go(h, 235, 236);
    h.Mark("236");
    // A special record ignores Enter as well as keys with no meaning; the screen is compared with
    // the one before them.
    h.Key(kEnter).Key("x").Key(keys::kUp).Mark("236 keys");
    h.Key(kEsc);
    ASSERT_TRUE(run.RunToQuit());

    const Snapshot& none = h.At("134");
    EXPECT_EQ(none.Trimmed(8), "POKEMON #134 - KELRACK");
    // Row 16 is in the range because the prompt to press ENTER must go too when there is nothing
    // to change.
    for (int row = 10; row <= 16; ++row)
      EXPECT_EQ(none.Row(row).substr(0, 79), std::string(79, ' ')) << row;
    // Rows 17 and 18 are not written: the last drawing's text stays.
    EXPECT_EQ(none.Trimmed(18), "Press Escape to save and quit, Q to quit without saving");
    EXPECT_TRUE(SameText(none, h.At("134 enter")));

    const Snapshot& special = h.At("236");
    EXPECT_EQ(special.Trimmed(10), "This is a special type and cannot be edited.");
    EXPECT_EQ(special.Trimmed(12), "");
    // Rows 11 and 13 to 18 keep what Pokemon 235's drawing put there.
    EXPECT_EQ(special.Trimmed(16), "Press ENTER to change this evolution");
    EXPECT_EQ(special.Trimmed(18), "Press Escape to save and quit, Q to quit without saving");
    EXPECT_TRUE(SameText(special, h.At("236 keys")));
    EXPECT_TRUE(run.Changed().empty()) << "the special bytes are written back as they were";
  }
}

// Left from 1 gives 251 and Right from 251 gives 1. The second Right shows that the browser really
// is at 1 again and goes on to 2 as usual.
TEST(EvolutionBrowser, ArrowsWrapBetweenTheLastPokemonAndTheFirst) {
  EvolutionRun run;
  auto& h = run.host;
  h.Key(kOpen);
  h.Key(kLeft).Mark("left");
  h.Key(kRight).Mark("right");
  h.Key(kRight).Mark("2");
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());
  EXPECT_EQ(h.At("left").Trimmed(8), "POKEMON #251 - YARZAR");
  EXPECT_EQ(h.At("right").Trimmed(8), "POKEMON #1 - BRAMBLIN");
  EXPECT_EQ(h.At("2").Trimmed(8), "POKEMON #2 - CINBLIN");
}

TEST(EvolutionBrowser, ALineWiderThanTheScreenPushesTheRestDown) {
  Bytes image = fixture::BuildSyntheticRom();
  // Pokemon 230's name ends in the POKe code, shown as four characters.
  image[fixture::kPokemonNamesOffset + 10 * 229 + 9] = 0x54;
  // The tenth letter of the name now shows as four characters, so the line grows from 80 columns
  // to 83. Its last three blanks fall on row 11 and whatever is drawn after it moves down by one:
  // the prompt from row 16 to 17, the Escape line from 18 to 19.
  EvolutionRun run(image);
  auto& h = run.host;
  h.Key(kOpen);
  Go(h, 1, 117);
  h.Mark("117");
  h.Key(kEnter).Mark("dialog");
  // The three Enters accept type, target and item, which brings the browser back so that the
  // Escape is read there.
  h.Key(kEnter).Key(kEnter).Key(kEnter);
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());
  const Snapshot& s = h.At("117");
  EXPECT_EQ(s.Row(10), Pad("When traded it will evolve to QUARTZHORPOK\x82, requires RED BERRY"));
  EXPECT_EQ(s.Row(11).substr(0, 79), std::string(79, ' '));
  EXPECT_EQ(s.Trimmed(17), "Press ENTER to change this evolution");
  EXPECT_EQ(s.Trimmed(19), "Press Escape to save and quit, Q to quit without saving");
  // The dialog keeps its own rows whatever the browser drew.
  EXPECT_EQ(h.At("dialog").Trimmed(16), "Current evolution type: Trade");
}

TEST(EvolutionBrowser, CodesWithoutALoadedNameShowAsQuestionMarkOrNothing) {
  Bytes image = fixture::BuildSyntheticRom();
  // Three codes outside the loaded tables. An unknown item shows as a question mark, an unknown
  // target as no name at all.
  image[ListOffset(25) + 1] = 200;   // an item past the 191 names loaded
  image[ListOffset(61) + 4] = 0xFE;  // a trade item past them
  image[ListOffset(1) + 2] = 252;    // a target past the last Pokemon
  EvolutionRun run(image);
  auto& h = run.host;
  h.Key(kOpen);
  h.Mark("1");
  h.Key(kEnter).Key(kEnter).Mark("target");
  h.Key(kRight).Mark("target right");
  // Left undoes the wrap to Pokemon 1, so the choice is 251 again. Confirming it replaces the 252
  // in the file, while typing 16 leaves the level byte as it was.
  h.Key(kLeft).Key(kEnter).Line("16");
  Go(h, 1, 25);
  h.Mark("25");
  Go(h, 25, 61);
  h.Mark("61");
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());
  EXPECT_EQ(h.At("1").Trimmed(10), "At level 16 it will evolve into");
  // The choice starts at the last Pokemon.
  EXPECT_EQ(h.At("target").Trimmed(16), "BRAMBLIN currently evolves into .");
  EXPECT_EQ(h.At("target").Trimmed(19), "Pokemon #251 - YARZAR");
  EXPECT_EQ(h.At("target right").Trimmed(19), "Pokemon #1 - BRAMBLIN");
  EXPECT_EQ(h.At("25").Trimmed(10), "When a ? is used it will evolve into GLIMDER");
  EXPECT_EQ(h.At("61").Trimmed(11), "When traded it will evolve to VEXTUFF, requires ?");
  EXPECT_EQ(run.Changed(), (std::vector<std::size_t>{ListOffset(1) + 2}));
  EXPECT_EQ(run.Now()[ListOffset(1) + 2], 251);
}

// Goes through the type, target and level steps of Pokemon 1 in one visit. The types run Level,
// Item, Trade, Happy, so three Rights reach Happy and a fourth comes back to Level.
TEST(EvolutionDialog, OneEvolutionGoesStraightToTheTypeAndEveryChoiceWraps) {
  EvolutionRun run;
  auto& h = run.host;
  h.Key(kOpen);
  h.Key(kEnter).Mark("type");
  h.Key(kLeft).Mark("type left");
  h.Key(kRight).Mark("type back");
  h.Key(kRight).Key(kRight).Key(kRight).Mark("type happy");
  h.Key(kRight).Mark("type wrapped");
  h.Key(kEnter).Mark("target");
  // The choice starts at the stored target, 2. Two Lefts go to 1 and then round to 251; the Right
  // and Left that follow cross the same edge both ways and end on 251.
  h.Key(kLeft).Key(kLeft).Mark("target left");
  h.Key(kRight).Mark("target right");
  h.Key(kLeft).Key(kEnter).Mark("level");
  // The range is not tested on the rounded level: 0.6 would round to 1 and 100.5 to the even 100,
  // yet both are refused. After a refusal the dialog asks again, so the lines can follow one
  // another without any other key.
  for (const char* refused : {"0", "0.6", "101", "100.5", "1E39", "abc"}) {
    h.Line(refused).Mark(std::string("after ") + refused);
  }
  h.Line("16.5").Mark("browser");
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());

  ExpectRows(h, {
                    {"type", 16, "Current evolution type: Level"},
                    {"type", 17, "Please select new type using left and right arrow keys"},
                    {"type", 18, "Press enter when you're finished."},
                    {"type", 20, "Level"},
                    {"type left", 20, "Happy"},
                    {"type back", 20, "Level"},
                    {"type happy", 20, "Happy"},
                    {"type wrapped", 20, "Level"},
                    {"target", 16, "BRAMBLIN currently evolves into CINBLIN."},
                    {"target", 17, "Use the left and right arrow keys to select a new pokemon"},
                    {"target", 18, ""},
                    {"target", 19, "Pokemon #2 - CINBLIN"},
                    {"target", 20, ""},
                    {"target left", 19, "Pokemon #251 - YARZAR"},
                    {"target right", 19, "Pokemon #1 - BRAMBLIN"},
                    {"level", 16, "BRAMBLIN will evolve by leveling up"},
                    {"level", 17, "Please type in a new level (1-100)"},
                    {"level", 19, ""},
                    {"browser", 8, "POKEMON #1 - BRAMBLIN"},
                    {"browser", 10, "At level 16 it will evolve into YARZAR"},
                });
  for (const char* refused : {"0", "0.6", "101", "100.5", "1E39", "abc"}) {
    // Each refusal must bring back the question with row 19 blank.
    const Snapshot& s = h.At(std::string("after ") + refused);
    EXPECT_EQ(s.Trimmed(17), "Please type in a new level (1-100)") << refused;
    EXPECT_EQ(s.Trimmed(19), "") << refused;
  }
  // 16.5 rounds to the even 16, the level already stored: only the target changed.
  EXPECT_EQ(run.Changed(), (std::vector<std::size_t>{ListOffset(1) + 2}));
  EXPECT_EQ(run.Now()[ListOffset(1) + 2], 251);
}

// Sets the same level nine times in one run and reads each result from the browser's line.
TEST(EvolutionDialog, LevelsAreRoundedHalfToEvenAfterTheRangeTest) {
  struct Case {
    const char* typed;
    int stored;
  };
  // 17.5 goes up to 18 and 16.5 down to 16, both to the even neighbour. 100.4 is accepted and
  // stored as 100. Text behind a number is dropped, a blank inside it is skipped and an exponent
  // counts, so "50abc" is 50, "1 6" is 16 and "0.5E1" is 5. The typed texts also serve as marks
  // and so must differ.
  const Case cases[] = {{"17.5", 18},  {"16.5", 16}, {"1", 1},     {"100", 100}, {"100.4", 100},
                        {"50abc", 50}, {"1 6", 16},  {"1E2", 100}, {"0.5E1", 5}};
  EvolutionRun run;
  auto& h = run.host;
  h.Key(kOpen);
  for (const Case& c : cases) {
    // Three Enters open the dialog and keep type and target; the line is the answer to the level
    // question, and the mark shows the browser again.
    h.Key(kEnter).Key(kEnter).Key(kEnter).Line(c.typed).Mark(c.typed);
  }
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());
  for (const Case& c : cases) {
    EXPECT_EQ(h.At(c.typed).Trimmed(10),
              "At level " + std::to_string(c.stored) + " it will evolve into CINBLIN")
        << c.typed;
  }
  // The cases overwrite one another, so the file holds the last one's 5. A case added at the end
  // changes the value expected here.
  EXPECT_EQ(run.Changed(), (std::vector<std::size_t>{ListOffset(1) + 1}));
  EXPECT_EQ(run.Now()[ListOffset(1) + 1], 5);
}

TEST(EvolutionDialog, SlotQuestionRefusesAnythingButAWholeSlotNumber) {
  EvolutionRun run;
  auto& h = run.host;
  h.Key(kOpen);
  Go(h, 1, 44);
  h.Key(kEnter).Mark("question");
  // Unlike a level, a slot number is not rounded: 1.5 is refused. So are numbers below 1 or above
  // 3, an empty line and text without a number.
  for (const char* refused : {"0", "4", "", "abc", "1.5", "1E39", "-1"}) {
    h.Line(refused).Mark(std::string("after '") + refused + "'");
  }
  // The leading 2 counts and the letters behind it are ignored, as with levels.
  h.Line("2abc").Mark("type");
  // Item becomes a trade record that needs no item.
  h.Key(kRight).Key(kEnter).Key(kEnter).Mark("trade");
  // For a trade the choice has an entry 0, NO ITEM, and starts there. Left from it wraps to the
  // last item, 190, shown as BE.
  h.Key(kLeft).Mark("trade left");
  h.Key(kRight).Mark("trade back");
  h.Key(kEnter).Mark("browser");
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());

  ExpectRows(h, {
                    {"question", 16, "Which one would you like to change? (1 - 3)"},
                    {"question", 17, ""},
                    {"question", 18, ""},
                    {"type", 16, "Current evolution type: Item"},
                    {"trade", 16, "CINLUX will evolve when traded."},
                    {"trade", 17, "Please select an item that must be attached"},
                    {"trade", 20, "00 - NO ITEM"},
                    {"trade left", 20, "BE - DUSK KEY"},
                    {"trade back", 20, "00 - NO ITEM"},
                    {"browser", 10, "At level 21 it will evolve into GRUMBLEPAW"},
                    {"browser", 11, "When traded it will evolve to QUILTUFF"},
                    {"browser", 12, "When traded it will evolve to FENLUX"},
                });
  for (const char* refused : {"0", "4", "", "abc", "1.5", "1E39", "-1"}) {
    const Snapshot& s = h.At(std::string("after '") + refused + "'");
    EXPECT_EQ(s.Trimmed(16), "Which one would you like to change? (1 - 3)") << refused;
    // The cursor is back on the answer's row, so the question is being asked again.
    EXPECT_EQ(s.cursor_row, 17) << refused;
  }
  // Row 17 is not blanked between readings: new typing covers the old.
  EXPECT_EQ(h.At("after '-1'").Trimmed(17), "-139");
  // Slot 2's type and item; its target stays.
  const std::size_t slot2 = ListOffset(44) + 3;
  // Slot 2 goes from 2, 0x1B, 0xB6 to 3, 255, 0xB6. NO ITEM has the number 0 in the choice but is
  // stored as 255, the same byte that slot 3's trade without an item has.
  EXPECT_EQ(run.Changed(), (std::vector<std::size_t>{slot2, slot2 + 1}));
  const Bytes now = run.Now();
  EXPECT_EQ((Bytes{now[slot2], now[slot2 + 1], now[slot2 + 2]}), (Bytes{3, 255, 0xB6}));
}

// An item evolution has no entry 0: Left from item 1 goes straight to 190. The choice starts at
// item 1 whatever is stored, so pressing Enter there at once would replace Pokemon 25's IRON HERB
// with MARBLE.
TEST(EvolutionDialog, ItemChoiceStartsAtTheFirstItemAndWrapsAt190) {
  EvolutionRun run;
  auto& h = run.host;
  h.Key(kOpen);
  Go(h, 1, 25);
  h.Key(kEnter).Key(kEnter).Key(kEnter).Mark("item");
  h.Key(kLeft).Mark("item left");
  h.Key(kRight).Mark("item back");
  h.Key(kRight).Key(kEnter).Mark("browser");
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());
  ExpectRows(h,
             {
                 {"item", 16, "FENDER will evolve using an item"},
                 {"item", 17,
                  "Please select the item using the left and right arrow keys, then press enter"},
                 {"item", 18, "Please note: most of the time only stones will work."},
                 {"item", 20, "01 - MARBLE"},
                 {"item left", 20, "BE - DUSK KEY"},
                 {"item back", 20, "01 - MARBLE"},
                 {"browser", 10, "When a BLUE STONE is used it will evolve into GLIMDER"},
             });
  EXPECT_EQ(run.Changed(), (std::vector<std::size_t>{ListOffset(25) + 1}));
  EXPECT_EQ(run.Now()[ListOffset(25) + 1], 2);
}

TEST(EvolutionDialog, TradeItemIsStoredAndNamedInTheBrowser) {
  EvolutionRun run;
  auto& h = run.host;
  h.Key(kOpen);
  Go(h, 1, 64);
  // Type and target are kept; the item choice then starts at NO ITEM, and two Rights reach item 2,
  // BLUE STONE.
  h.Key(kEnter).Key(kEnter).Key(kEnter).Key(kRight).Key(kRight).Key(kEnter).Mark("browser");
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());
  EXPECT_EQ(h.At("browser").Trimmed(10),
            "When traded it will evolve to CINMIT, requires BLUE STONE");
  EXPECT_EQ(run.Changed(), (std::vector<std::size_t>{ListOffset(64) + 1}));
  EXPECT_EQ(run.Now()[ListOffset(64) + 1], 2);
}

// Changes all three bytes of a record and shows that the records behind it stay where they are.
// The second visit to the editor checks that the saved list reads back the same.
TEST(EvolutionDialog, LevelRecordBecomesAHappinessRecordInItsPlace) {
  EvolutionRun run;
  auto& h = run.host;
  h.Key(kOpen);
  Go(h, 1, 44);
  h.Key(kEnter).Line("1");
  // Left from Level, the first type, wraps to Happy, the last.
  h.Key(kLeft).Key(kEnter);                 // Level to Happy
  h.Key(kRight).Key(kEnter).Mark("times");  // target 45 to 46
  // The time question takes 1, 2 or 3 and ignores the rest. Enter and Escape are in the list
  // because elsewhere they would confirm or leave, and here neither may end the dialog.
  for (const std::string& ignored : {std::string("a"), std::string("0"), std::string("4"), kEnter,
                                     kEsc, kLeft, std::string(" ")}) {
    h.Key(ignored);
  }
  h.Mark("still asking");
  h.Key("3").Mark("browser");
  h.Key(kEsc);
  // Entering again shows what was written.
  h.Key(kOpen);
  Go(h, 1, 44);
  h.Mark("again");
  h.Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());

  ExpectRows(h, {
                    {"times", 16, "When should it evolve?"},
                    {"times", 17, ""},
                    {"times", 18, "1) At Any Time"},
                    {"times", 19, "2) During the day"},
                    {"times", 20, "3) At night"},
                    {"browser", 10, "When it is happy, it'll evolve to FENLUX at night"},
                    {"browser", 11, "When a SUN HERB is used it will evolve into QUILTUFF"},
                    {"again", 10, "When it is happy, it'll evolve to FENLUX at night"},
                    {"again", 12, "When traded it will evolve to FENLUX"},
                });
  EXPECT_TRUE(SameText(h.At("times"), h.At("still asking")));
  const std::size_t slot1 = ListOffset(44);
  EXPECT_EQ(run.Changed(), (std::vector<std::size_t>{slot1, slot1 + 1, slot1 + 2}));
  const Bytes now = run.Now();
  // The whole list is compared: 4, 3, 0x2E is happiness at night into Pokemon 46, then come the
  // untouched item and trade records, and the closing 0 still follows the third.
  EXPECT_EQ(
      Bytes(now.begin() + static_cast<long>(slot1), now.begin() + static_cast<long>(slot1) + 10),
      (Bytes{4, 3, 0x2E, 0x02, 0x1B, 0xB6, 0x03, 0xFF, 0x2E, 0}));
}

// Escape always goes through saving, so opening and leaving must not alter the lists.
TEST(EvolutionEditor, EscapeAtOnceLeavesTheFileAsItWas) {
  EvolutionRun run;
  run.host.Key(kOpen).Key(kEsc);
  ASSERT_TRUE(run.RunToQuit());
  EXPECT_TRUE(run.Changed().empty());
}

// Q leaves without writing: at once when nothing changed, else after the
// question; N goes back to the browser with the change kept, and Escape then
// writes it.
TEST(EvolutionEditor, QLeavesWithoutSaving) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // on Pokemon 1 (level 16, CINBLIN, Pokemon 2)
    bool asks;
    std::string answer;
    std::uint8_t target;  // in the file afterwards
  };
  // The target becomes Pokemon 3, the level stays 16.
  const std::vector<std::string> change{kEnter, kEnter, kRight, kEnter, "1", "6", kEnter};
  // The target goes to 3 and comes back to 2.
  const std::vector<std::string> back{kEnter, kEnter, kRight, kEnter, "1", "6", kEnter,
                                      kEnter, kEnter, kLeft,  kEnter, "1", "6", kEnter};
  // "changed back" must leave without a question: what counts is whether the data differs from the
  // file, not whether the dialog was used.
  std::vector<Case> cases{
      {"nothing changed", {"Q"}, false, "", 2},
      {"changed back", back, false, "", 2},
      {"changed, Y", change, true, "Y", 2},
      {"changed, N, then Escape", change, true, "n", 3},
  };
  // Lower and upper case are mixed on purpose, here and in the answers, since both must work.
  cases[1].keys.push_back("q");
  cases[2].keys.push_back("Q");
  cases[3].keys.push_back("q");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EvolutionRun run;
    auto& h = run.host;
    h.Key(kOpen);
    for (const std::string& key : c.keys) h.Key(key);
    h.Mark("after Q");
    const bool stays = c.answer == "n";
    if (c.asks) h.Key(c.answer).Mark("answered");
    // After N the browser is open again and needs an Escape to save and leave. In the other cases
    // the editor has already closed, and the Escape would go to the main menu.
    if (stays) h.Key(kEsc);
    h.Mark("menu");
    ASSERT_TRUE(run.RunToQuit());

    const Snapshot& after = h.At("after Q");
    if (c.asks) {
      EXPECT_EQ(after.Trimmed(23), "Leave without saving your changes? (Y/N)");
      EXPECT_EQ(after.Trimmed(18), "Press Escape to save and quit, Q to quit without saving");
    } else {
      EXPECT_EQ(after.Trimmed(15), "Please make a selection");  // the menu at once
    }
    if (stays) {
      const Snapshot& answered = h.At("answered");
      // The question is wiped from row 23 once it is answered, and the changed target is still
      // shown.
      EXPECT_EQ(answered.Trimmed(23), "");
      EXPECT_EQ(answered.Trimmed(10), "At level 16 it will evolve into DROBLIN");
    }
    EXPECT_EQ(h.At("menu").Trimmed(15), "Please make a selection");
    // Compares with a full expected image, so one check covers both outcomes: a target of 2 is the
    // original byte and means no change, a 3 means exactly that byte changed.
    Bytes expected = run.original();
    expected[ListOffset(1) + 2] = c.target;
    EXPECT_EQ(testing::OutsideRanges(testing::DiffOffsets(expected, run.Now()),
                                     {testing::kCreditPatchRange}),
              std::vector<std::size_t>{});
  }
}

// Images whose evolution data is missing or meaningless: the editor loads,
// shows, saves and returns, and writes nothing that was not there.
TEST(EvolutionEditor, StrangeAndShortFilesAreShownAndWrittenBackUnchanged) {
  struct Case {
    const char* name;
    Bytes image;
    std::string header;  // row 8 for Pokemon 1
  };
  const Bytes synthetic = fixture::BuildSyntheticRom();
  std::vector<Case> cases;
  // In the filled images a name without an end shows its full ten characters, while 0x50 ends a
  // name at once and leaves it empty.
  cases.push_back({"zeros", Bytes(0x200000, 0x00), "POKEMON #1 - ##########"});
  cases.push_back({"0x50", Bytes(0x200000, 0x50), "POKEMON #1 -"});
  cases.push_back({"0xFF", Bytes(0x200000, 0xFF), "POKEMON #1 - 9999999999"});
  cases.push_back(
      {"cut in the lists", Bytes(synthetic.begin(), synthetic.begin() + 0x43000), "POKEMON #1 -"});
  cases.push_back(
      {"cut in the items", Bytes(synthetic.begin(), synthetic.begin() + 0x1B0100), "POKEMON #1 -"});
  // The file stops four letters into the first name, so the rest of BRAMBLIN is missing and not
  // replaced by anything.
  cases.push_back({"cut in the names", Bytes(synthetic.begin(), synthetic.begin() + 0x1B0B78),
                   "POKEMON #1 - BRAM"});
  cases.push_back({"cut before the lists", Bytes(synthetic.begin(), synthetic.begin() + 0x4000),
                   "POKEMON #1 -"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EvolutionRun run(c.image);
    auto& h = run.host;
    h.Mark("1");
    // Right and Left draw Pokemon 2 and 1, and the second Left wraps to 251, so both ends of the
    // tables are read.
    h.Key(kRight).Key(kLeft).Key(kLeft).Mark("251");
    h.Key(kEsc);
    ASSERT_TRUE(run.Visit());
    EXPECT_EQ(h.At("1").Trimmed(8), c.header);
    // Compares the 14 characters up to the dash; the name behind them depends on the image.
    EXPECT_EQ(h.At("251").Trimmed(8).substr(0, 14), "POKEMON #251 -");
    EXPECT_TRUE(run.Changed().empty());
    // The size is checked as well, because saving must not lengthen a short file.
    EXPECT_EQ(run.Now().size(), c.image.size());
  }
}

TEST(EvolutionEditor, ChangesOnAShortFileReachOnlyBytesThatExist) {
  const Bytes synthetic = fixture::BuildSyntheticRom();
  // The file ends inside Pokemon 44's list: its level record is there.
  const Bytes image(synthetic.begin(), synthetic.begin() + static_cast<long>(ListOffset(44) + 4));
  EvolutionRun run(image);
  auto& h = run.host;
  Go(h, 1, 44);
  h.Mark("44");
  // The dialog accepts slot 2 and lets its target and item be chosen, but both bytes lie beyond
  // the end and are dropped on saving. The type byte does exist and is written back as it was.
  h.Key(kEnter).Line("2").Key(kEnter).Key(kRight).Key(kEnter).Key(kEnter);  // slot 2, past the end
  h.Key(kEnter).Line("1").Key(kEnter).Key(kEnter).Line("30");               // slot 1, in the file
  h.Key(kEsc);
  ASSERT_TRUE(run.Visit());
  EXPECT_EQ(h.At("44").Trimmed(11), "When a  is used it will evolve into");
  EXPECT_EQ(run.Now().size(), image.size());
  // The one change is slot 1's level, from 21 to 30; its type and target were confirmed as they
  // stood.
  EXPECT_EQ(run.Changed(), (std::vector<std::size_t>{ListOffset(44) + 1}));
}

}  // namespace
}  // namespace gsedit
