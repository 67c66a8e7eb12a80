// The trainer editor on every layout: the screens, a change in place, a
// party that grows and moves every later party and class pointer, shrink
// and grow back, the room at the bank's end, read-only files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/editors.h"
#include "flow/rom_diff.h"
#include "rom/rom_file.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "support/synthetic_trainers.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using fixture::Layout;
using fixture::SyntheticTrainerFacts;
using fixture::TrainerFacts;
using Bytes = std::vector<std::uint8_t>;

// FALKNER's party: class 1, trainer 1, the first party of the bank.
const std::vector<std::string> kToFalkner{"C", keys::kEnter, keys::kEnter};
// One Esc each leaves the party, the class's trainer list and the class list. The last one saves
// and returns to the main menu, so a test can start again with kToFalkner in the same run.
const std::vector<std::string> kBackAndSave{keys::kEsc, keys::kEsc, keys::kEsc};

// Appends the keys to the scenario's script. They are played only once the scenario is run, so
// screens and bytes can be checked only after that.
void Keys(Scenario& s, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) s.host.Key(key);
}

// Every party other than the skipped class's first trainer, found by the
// game's walk, holds the bytes the image was built with.
void ExpectEveryOtherPartyFound(const Bytes& image, const TrainerFacts& f, int skipped_class) {
  for (std::size_t c = 0; c < f.parties.size(); ++c) {
    for (std::size_t t = 0; t < f.parties[c].size(); ++t) {
      // The skipped class counts from 0, while GameWalk takes the class from 0 and the trainer
      // from 1. The messages below print both from 1.
      if (static_cast<int>(c) == skipped_class && t == 0) continue;
      const fixture::SyntheticParty& party = f.parties[c][t];
      // The walk starts from the pointers in the image under test, so a class pointer that was not
      // moved with its parties leads to the wrong bytes and fails here.
      const std::size_t at =
          fixture::GameWalk(image, f.pointers, static_cast<int>(c), static_cast<int>(t) + 1);
      // Checked first because the iterators built below would run past the image if the walk ended
      // too near its end. A failed ASSERT leaves this helper only, not the test that called it.
      ASSERT_LE(at + party.bytes.size(), image.size());
      EXPECT_EQ(Bytes(image.begin() + static_cast<std::ptrdiff_t>(at),
                      image.begin() + static_cast<std::ptrdiff_t>(at + party.bytes.size())),
                party.bytes)
          << "class " << c + 1 << " trainer " << t + 1;
    }
  }
}

class TrainerLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST(TrainerEditorTest, ShowsTheClassesATrainerListAndAParty) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("C").Mark("classes");
  // Eight Downs go from class 1 to class 9. The list keeps its place after Esc, so the four Ups
  // that follow end on class 5, whose only trainer is PRYCE.
  for (int i = 0; i < 8; ++i) s.host.Key(keys::kDown);
  s.host.Key(keys::kEnter).Mark("rival").Key(keys::kEsc).Key(keys::kUp).Key(keys::kUp);
  s.host.Key(keys::kUp).Key(keys::kUp).Key(keys::kEnter).Key(keys::kEnter).Mark("pryce");
  s.host.Key(keys::kEsc).Key(keys::kEsc).Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  const Snapshot& classes = s.host.At("classes");
  EXPECT_EQ(classes.Trimmed(1), "Trainer Editor");
  EXPECT_EQ(classes.Trimmed(4), "1   LEADER        1 trainer");
  EXPECT_EQ(classes.Trimmed(12), "9   RIVAL         6 trainers");
  EXPECT_EQ(classes.Trimmed(13), "10  PROF.         0 trainers");
  EXPECT_EQ(classes.Trimmed(22), "Free space: 6820 bytes");
  const Snapshot& rival = s.host.At("rival");
  EXPECT_EQ(rival.Trimmed(2), "Class 9: RIVAL, 6 trainers");
  EXPECT_EQ(rival.Trimmed(4), "1   ?           level, species  1 Pokemon");
  EXPECT_EQ(rival.Trimmed(9), "6   ?           attacks         2 Pokemon");
  const Snapshot& pryce = s.host.At("pryce");
  const std::vector<std::string> rows{
      "LEADER PRYCE, trainer 1 of 1",
      "",
      "Name: PRYCE",
      "Type: item, attacks",
      "",
      "1  Level 27  86 CINNOX         Item: 46 MOSS BELL",
      "   29 FIRE PUNCH      45 LEAF SLAM       -                  -",
      "2  Level 31  221 NIXWING       Item: 81 RED SCALE",
      "   34 IRON PUNCH      181 ROCK WALL      -                  -",
  };
  // rows[0] is screen row 2, hence the offset in both the lookup and the message.
  for (std::size_t r = 0; r < rows.size(); ++r)
    EXPECT_EQ(pryce.Trimmed(static_cast<int>(r) + 2), rows[r]) << "row " << r + 2;
}

TEST_P(TrainerLayoutTest, AChangeInPlaceWritesItsByteOnly) {
  const TrainerFacts& f = SyntheticTrainerFacts(GetParam());
  Scenario s(fixture::BuildSyntheticRom({.layout = GetParam()}));
  Keys(s, kToFalkner);
  // The cursor starts on the name. Two Downs pass the type and reach the first Pokemon's level,
  // and two Rights step it from 7 to 9.
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kRight).Key(keys::kRight);
  Keys(s, kBackAndSave);
  ASSERT_TRUE(RunToQuit(s));
  // FALKNER's name, 0x50, the type, then the first Pokemon's level.
  const std::size_t level = f.first_party + 9;
  EXPECT_EQ(s.Bytes()[level], 9);
  EXPECT_EQ(s.original()[level], 7);
  // Ranges include both ends, so this one allows a single byte to differ.
  EXPECT_TRUE(s.UnexpectedChanges({{level, level}}).empty());
}

TEST_P(TrainerLayoutTest, AGrownPartyMovesEveryLaterPartyAndPointer) {
  const TrainerFacts& f = SyntheticTrainerFacts(GetParam());
  Scenario s(fixture::BuildSyntheticRom({.layout = GetParam()}));
  Keys(s, kToFalkner);
  // Insert on the first Pokemon puts a copy of it in second place. This party stores only a level
  // and a species for each Pokemon, so it grows by two bytes.
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kInsert).Mark("grown");
  Keys(s, kBackAndSave);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("grown").Trimmed(9), "2  Level 7   16 SKOBLIN");
  // bank_end and parties_end both lie one past the last byte, so their difference is the room
  // before the insert, and the copy takes 2 of it.
  EXPECT_EQ(s.host.At("grown").Trimmed(22),
            "Free space: " + std::to_string(f.bank_end - f.parties_end - 2) + " bytes");
  const Bytes now = s.Bytes();
  // FALKNER: name, 0x50, type 0, the first Pokemon twice, the rest, 0xFF.
  Bytes falkner{0x85, 0x80, 0x8B, 0x8A, 0x8D, 0x84, 0x91, 0x50, 0x00, 7, 16, 7, 16, 9, 17};
  // In this layout the party has one more Pokemon, level 9 and species 21, which has to move along
  // behind the copy.
  if (GetParam() == Layout::kShiftedGold) falkner.insert(falkner.end(), {9, 21});
  falkner.push_back(0xFF);
  EXPECT_EQ(Bytes(now.begin() + static_cast<std::ptrdiff_t>(f.first_party),
                  now.begin() + static_cast<std::ptrdiff_t>(f.first_party + falkner.size())),
            falkner);
  ExpectEveryOtherPartyFound(now, f, 0);
  // Class 2's pointer moved by the two bytes; the first one stays.
  EXPECT_EQ(now[f.pointers], s.original()[f.pointers]);
  // Pointers are two bytes each with the low byte first, so this is the low byte of class 2's
  // pointer. The mask allows for a wrap, as 0xFF + 2 gives 0x01; the walk above depends on the
  // high byte too.
  EXPECT_EQ(now[f.pointers + 2], (s.original()[f.pointers + 2] + 2) & 0xFF);
  // The parties now end two bytes later, so the last byte that may differ is parties_end + 1.
  EXPECT_TRUE(s.UnexpectedChanges({{f.pointers, f.parties_end + 1}}).empty());
}

TEST_P(TrainerLayoutTest, ShrinkThenGrowBackGivesTheImageBack) {
  Scenario s(fixture::BuildSyntheticRom({.layout = GetParam()}));
  // The second Pokemon (level 9, species 17) goes; then a copy of the first
  // comes back in its place and is stepped from level 7 to 9, species 16 to 17.
  Keys(s, kToFalkner);
  // The stops are name, type, level 1, species 1, level 2, so four Downs reach the second Pokemon.
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kDown).Key(keys::kDown);
  s.host.Key(keys::kDelete);
  Keys(s, kBackAndSave);
  s.host.Mark("shrunk");
  Keys(s, kToFalkner);
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kInsert);
  // The cursor stays on the first Pokemon after the insert. Two Downs reach the copy's level, and
  // one more on the next line reaches its species.
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kRight).Key(keys::kRight);
  s.host.Key(keys::kDown).Key(keys::kRight);
  Keys(s, kBackAndSave);
  ASSERT_TRUE(RunToQuit(s));
  // No range is allowed here, so the later parties, their pointers and the space freed in between
  // must all be back at their first values.
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

TEST_P(TrainerLayoutTest, NoRoomAndOneByteShortAreRefusedExactlyEnoughFits) {
  const TrainerFacts& f = SyntheticTrainerFacts(GetParam());
  // The insert needs two bytes, so 0 and 1 free bytes lie below the limit and 2 meets it exactly.
  for (const std::size_t zeros : {0, 1, 2}) {
    SCOPED_TRACE(zeros);
    Scenario s(fixture::WithTrainerZeroRun(GetParam(), zeros));
    Keys(s, kToFalkner);
    s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kInsert).Mark("insert");
    Keys(s, kBackAndSave);
    ASSERT_TRUE(RunToQuit(s));
    const Snapshot& shot = s.host.At("insert");
    if (zeros < 2) {
      EXPECT_EQ(shot.Trimmed(22),
                "Free space: " + std::to_string(zeros) + (zeros == 1 ? " byte" : " bytes"));
      EXPECT_EQ(shot.Trimmed(23), "No room: " + std::to_string(zeros) + " bytes free, 2 needed.");
      // The save keys were still pressed after the refusal, so this also shows that a refused
      // insert leaves nothing behind to be saved.
      EXPECT_TRUE(s.UnexpectedChanges().empty()) << "something was written";
    } else {
      EXPECT_EQ(shot.Trimmed(22), "Free space: 0 bytes");
      const Bytes now = s.Bytes();
      // Nine bytes of name, end mark and type come first, then 7, 16, 7, 16 at offsets 9 to 12.
      // Before the insert offset 12 held species 17, so 16 here proves that the copy was written.
      EXPECT_EQ(now[f.first_party + 12], 16);
      EXPECT_EQ(now[f.bank_end - 1], 0xFF);  // the last party now ends the bank
      EXPECT_TRUE(s.UnexpectedChanges({{f.pointers, f.bank_end - 1}}).empty());
    }
  }
}

TEST_P(TrainerLayoutTest, ARefusedOrReadOnlySaveWritesNothing) {
  Scenario s(fixture::BuildSyntheticRom({.layout = GetParam()}));
  Keys(s, kToFalkner);
  // Level 255 typed: out of range; a name with the digit 9 (code 0xFF).
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter).Line("255").Mark("level");
  s.host.Key(keys::kUp).Key(keys::kUp).Key(keys::kEnter).Key("9").Key(keys::kEnter).Mark("name");
  // A valid level follows the two refusals, so there is a real change to save when the read-only
  // notice appears.
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter).Line("100");
  Keys(s, kBackAndSave);
  s.host.Mark("saved").Key(keys::kSpace);
  ProgramOptions options;
  options.read_only = true;
  // The script needs its own Q to leave the program, since this test calls Run itself to pass the
  // read-only option.
  s.host.Key("Q");
  EXPECT_EQ(s.Run(options), kExitOk);
  EXPECT_EQ(s.host.At("level").Trimmed(23), "No level 255 (1 to 100).");
  EXPECT_EQ(s.host.At("name").Trimmed(23),
            "A trainer's name cannot hold the code 0xFF (the digit 9): it ends a party.");
  EXPECT_EQ(s.host.At("name").Trimmed(4), "Name: FALKNER");
  EXPECT_EQ(s.host.At("saved").Trimmed(1), "Opened read-only: nothing was written.");
  // Compares the whole file, with no range or exception.
  EXPECT_EQ(s.Bytes(), s.original());
}

TEST(TrainerEditorTest, TheMenusSecondColumnOpensIt) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Mark("menu").Key("c").Mark("classes").Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("menu").Trimmed(10, 41, 80), "C) Trainers");  // under 8, 9, A and B
  EXPECT_EQ(s.host.At("classes").Trimmed(2), "Trainer classes");
  EXPECT_TRUE(s.UnexpectedChanges().empty()) << "Esc with nothing changed wrote";
}

TEST(TrainerEditorTest, TheStarterEditorLeavesTheRivalsPartiesAlone) {
  const TrainerFacts& f = SyntheticTrainerFacts();
  ASSERT_EQ(f.rival_starter_bytes.size(), 6u);
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("4").Key("Y").Line("1").Line("4").Line("7").Key("Y");
  ASSERT_TRUE(RunToQuit(s));
  const Bytes now = s.Bytes();
  // Without this check the test would pass even if the starter edit had never happened, as the
  // rival's bytes would be unchanged anyway.
  ASSERT_EQ(now[fixture::SyntheticRomFacts().starter_balls[0].gift], 1);
  for (const std::size_t at : f.rival_starter_bytes) EXPECT_EQ(now[at], s.original()[at]);
  EXPECT_EQ(now[f.rival_starter_bytes[0]], 152);  // the rival's first party names species 152
}

TEST(TrainerDiffTest, LinesNameTheTrainerAndItsNumberInItsClass) {
  const TrainerFacts& f = SyntheticTrainerFacts();
  const Bytes old_image = fixture::BuildSyntheticRom();
  // FALKNER's first Pokemon at level 9; then his party grown by a Pokemon.
  Scenario s(old_image);
  Keys(s, kToFalkner);
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kRight).Key(keys::kRight);
  // The level is already 9 when the copy is made, so the party becomes 9/16, 9/16, 9/17.
  s.host.Key(keys::kInsert);
  Keys(s, kBackAndSave);
  // A JOEY of the class with two: its Pokemon's item.
  Keys(s, {"C"});
  // Fifteen Downs reach class 16 and two more its third trainer, which is parties[15][2] below.
  // Four Downs in the party pass type, level and species to reach the item.
  for (int i = 0; i < 15; ++i) s.host.Key(keys::kDown);
  s.host.Key(keys::kEnter).Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter);
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kDown).Key(keys::kDown).Key(keys::kRight);
  Keys(s, kBackAndSave);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(f.parties[15][2].name, (Bytes{0x89, 0x8E, 0x84, 0x98}));
  TempDir dir;
  WriteFileBytes(dir.File("new.gbc"), s.Bytes());
  WriteFileBytes(dir.File("old.gbc"), old_image);
  RomFile old_rom, new_rom;
  old_rom.Open(dir.File("old.gbc"), RomAccess::kReadOnly);
  new_rom.Open(dir.File("new.gbc"), RomAccess::kReadOnly);
  std::vector<std::string> lines = DiffImages(old_rom, new_rom);
  // These lines are not about trainers, so they are dropped before the exact comparison.
  std::erase_if(lines, [](const std::string& line) {
    return line.starts_with("copyright") || line.starts_with("checksums");
  });
  // Pokemon are compared by position, so an insert in second place reads as a changed second and a
  // new third. The first class's pointer stays because its start does not move; the other 65 shift
  // by two bytes.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "FALKNER 1: 2 -> 3 Pok\u00E9mon",
                       "FALKNER 1: SKOBLIN level 7 -> 9",
                       "FALKNER 1 Pok\u00E9mon 2: level 9 TAVBLIN -> level 9 SKOBLIN",
                       "FALKNER 1 Pok\u00E9mon 3: (none) -> level 9 TAVBLIN",
                       "JOEY 3: YARBLIN item ODD BOX? -> RED SEED",
                       "trainer class pointers: 65 of 66 addresses",
                   }));
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, TrainerLayoutTest,
                         ::testing::Values(Layout::kGold, Layout::kCrystal, Layout::kShiftedGold),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                           // The names become part of the test names, where gtest takes only
                           // letters, digits and underscores and refuses duplicates. A new layout
                           // needs its own case, or it would share the name Gold.
                           switch (info.param) {
                             case Layout::kCrystal:
                               return std::string("Crystal");
                             case Layout::kShiftedGold:
                               return std::string("ShiftedGold");
                             default:
                               return std::string("Gold");
                           }
                         });

}  // namespace
}  // namespace gsedit::testing
