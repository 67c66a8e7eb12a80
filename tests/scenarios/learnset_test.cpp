// The level-up attack editor on the synthetic image: keys in, screen rows and
// the bytes of the file out.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/exit.h"
#include "editors/editors.h"
#include "learnset_keys.h"
#include "rom/rom_file.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text/name_display.h"

namespace gsedit::testing {
namespace {

using fixture::Bytes;
using fixture::SyntheticRomFacts;

// Attributes the tests compare: the selected field is expected in kRed and the other fields in
// kGrey. Selection tests therefore check both the cell that gains red and the one that loses it.
constexpr std::uint8_t kGrey = 0x07;
constexpr std::uint8_t kRed = 0x04;

// A scripted host that also records what the screen showed during each pause
// and how long the pause lasted.
class PausingHost : public ScriptedHost {
 public:
  struct PauseRecord {
    // Taken at the first Sleep() of the pause, so it shows what was already drawn when the waiting
    // began.
    Snapshot screen;
    double seconds = 0;
    // The poll count when the pause began. Zero means the pause came before the editor first asked
    // for a key, as the loading pause must.
    long polls_before = 0;
  };
  // Joins Sleep() calls into one pause as long as no poll came between them: the same polls()
  // value adds to the last record, a new value starts another. Three calls of 0.1 s in a row would
  // give one record of 0.3 s. The base class still gets each call.
  void Sleep(double seconds) override {
    if (pauses.empty() || pauses.back().polls_before != polls()) {
      pauses.push_back({Capture(*console()), 0.0, polls()});
    }
    pauses.back().seconds += seconds;
    ScriptedHost::Sleep(seconds);
  }
  std::vector<PauseRecord> pauses;
};

// The editor run straight on a file, as the main menu starts it.
struct EditorRun {
  // The image is moved into `original` before the body runs, so the file has to be written from
  // `original`; `image` no longer holds the bytes by then.
  explicit EditorRun(Bytes image = fixture::BuildSyntheticRom()) : original(std::move(image)) {
    WriteFileBytes(path, original);
  }

  // Runs the editor `visits` times in one session; false when the script ran
  // out while it was still running.
  bool Run(int visits = 1) {
    // The layout is fixed to Gold and not detected from the file. That lets the tests feed in cut
    // or uniform files, but an image built for another layout has to go through WholeRun.
    RomFile rom;
    rom.Open(path);
    RomLayout layout = KnownLayout(GameVersion::kGold);
    Session session{console, rom, layout};
    try {
      for (int i = 0; i < visits; ++i) LearnsetEditor(session);
    } catch (const ScriptEnded& ended) {
      // Running into the poll limit is a different failure from a script that simply ran out of
      // keys, so it is passed on to fail the test instead of being returned as false.
      if (ended.poll_limit) throw;
      return false;
    }
    rom.Close();
    return true;
  }

  // Reads the whole file from disk. It is opened at its end so that tellg() gives the size for the
  // buffer, then rewound before the read.
  Bytes Now() const {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  // Offsets where the file now differs from the image it started as. A change a test makes to the
  // image before constructing the run is part of `original` and is not reported.
  std::vector<std::size_t> Changed() const { return DiffOffsets(original, Now()); }

  // The order of these members matters, as they are initialized from top to bottom: `path` is made
  // from `dir`, and `console` is bound to `host`.
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  Bytes original;
  PausingHost host;
  Console console{host};
};

// The whole program on the synthetic image: "5" at the main menu opens the
// editor; Finish() ends it with Esc and quits from the menu.
struct WholeRun {
  // Keys are only queued here and in the tests; nothing is played until Finish() or
  // scenario.Run(). The "5" goes in first so that whatever a test queues afterwards reaches the
  // editor.
  explicit WholeRun(Bytes image = fixture::BuildSyntheticRom()) : scenario(std::move(image)) {
    host.Key("5");
  }
  // Call it last, after all of the test's keys are queued and with the script still inside the
  // editor. The "menu" mark shows the screen after Esc, and the Q that follows is meant for the
  // main menu, not for the editor.
  int Finish() {
    host.Key(keys::kEsc).Mark("menu").Key("Q");
    return scenario.Run();
  }

  // Has to stay above `host`, which is a reference into it.
  Scenario scenario;
  ScriptedHost& host = scenario.host;
};

// Offset of entry k of Pokemon n's level-up list.
std::size_t EntryOffset(int n, int k) {
  // Entries count from 1 and take one byte each, level and attack in turn: odd k is a level, even
  // k an attack. Entry 6 is the attack of the third pair, five bytes after the list's start.
  return SyntheticRomFacts().species[static_cast<std::size_t>(n)].learnset +
         static_cast<std::size_t>(k - 1);
}

// Compares just the rows given, counting screen rows from 1. Callers end a list with "" to check
// that the row after the last pair is blank too.
void ExpectRows(const Snapshot& screen, int first, const std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(screen.Trimmed(first + static_cast<int>(i)), rows[i]) << "row " << first + i;
  }
}

void ExpectBlank(const Snapshot& screen, int first, int last) {
  for (int row = first; row <= last; ++row) EXPECT_EQ(screen.Trimmed(row), "") << "row " << row;
}

// Pairs as the screen shows them: the level from column 1, the attack's name from column 5, and
// "-" in place of level 1.
const std::vector<std::string> kPokemon1Pairs = {
    "-   TACKLE",     "3   BONE SLAM",   "6   QUICK BEAM", "10  MUD BLAST",
    "15  MIND WHIP",  "21  DOUBLE CLAW", "28  ICE SPIN",   "29  IRON DANCE",
    "31  ROCK STORM", "34  FIRE BIND",   "38  STAR SLASH"};

TEST(LearnsetEditorTest, LoadsWithItsTextsAndPausesThenShowsPokemon1) {
  EditorRun run;
  run.host.Idle(1).Mark("first").Key(keys::kEsc);
  ASSERT_TRUE(run.Run());

  // One pause for loading and one for saving; a further one, or a poll in the middle of either,
  // would change the count.
  ASSERT_EQ(run.host.pauses.size(), 2u);
  const auto& loading = run.host.pauses[0];
  EXPECT_EQ(loading.polls_before, 0);
  // The time may be a sum of several sleeps, so it is compared with a small tolerance and not for
  // exact equality.
  EXPECT_NEAR(loading.seconds, 0.3, 1e-9);
  ExpectRows(loading.screen, 1,
             {"Please wait... generating data...", "Pokemon names...done.", "Attack names...done.",
              "Attack learning stages...done.", ""});

  const Snapshot& first = run.host.At("first");
  ExpectRows(first, 1, {"Attack Editor", "Pokemon name: BRAMBLIN", "Number:  1", ""});
  ExpectRows(first, 5, kPokemon1Pairs);
  ExpectBlank(first, 16, 19);
  EXPECT_EQ(first.Trimmed(20), "Press Esc to save and quit, Q to quit without saving");
  ExpectBlank(first, 21, 21);
  // The lists end just before 0x43CB7 and the bank ends at 0x44000: 0x44000 - 0x43CB7 = 0x349,
  // which is 841 bytes.
  EXPECT_EQ(first.Trimmed(22), "Free space: 841 bytes");
  ExpectBlank(first, 23, 25);
  // The number is selected; everything else is grey.
  EXPECT_EQ(first.Attr(3, 1), kGrey);
  // The selected field starts at column 9, one blank before the first digit, so the blank's
  // attribute has to turn red along with the digit's.
  EXPECT_EQ(first.Attr(3, 9), kRed);
  EXPECT_EQ(first.Attr(3, 10), kRed);
  EXPECT_EQ(first.Attr(2, 15), kGrey);
  EXPECT_EQ(first.Attr(5, 1), kGrey);
  EXPECT_EQ(first.Attr(5, 5), kGrey);
  EXPECT_EQ(first.Attr(20, 1), kGrey);

  const auto& saving = run.host.pauses[1];
  EXPECT_NEAR(saving.seconds, 0.3, 1e-9);
  ExpectRows(saving.screen, 1, {"Saving...done."});
  ExpectBlank(saving.screen, 2, 25);
  // Taken after the editor has returned: it has to leave an empty screen behind, without the
  // saving text.
  const Snapshot after = Capture(run.console);
  ExpectBlank(after, 1, 25);
}

TEST(LearnsetEditorTest, UpAndDownWalkTheEntriesAndWrapThroughTheNumber) {
  EditorRun run;
  // The selection runs in a ring: number, level 1, attack 1, level 2 and so on to attack 11, then
  // the number again. The last three Ups go from attack 1 to level 1, to the number, and around to
  // attack 11 on row 5 + 10 = 15.
  run.host.Key(keys::kUp)
      .Mark("up")
      .Key(keys::kDown)
      .Mark("back")
      .Key(keys::kDown)
      .Mark("level")
      .Key(keys::kDown)
      .Mark("attack")
      .Key(keys::kUp)
      .Key(keys::kUp)
      .Key(keys::kUp)
      .Mark("up again")
      .Key(keys::kEsc);
  ASSERT_TRUE(run.Run());

  // Pokemon 1 has 11 pairs: Up on the number selects the 11th attack.
  const Snapshot& up = run.host.At("up");
  EXPECT_EQ(up.Attr(15, 5), kRed);
  EXPECT_EQ(up.Attr(15, 1), kGrey);
  EXPECT_EQ(up.Attr(3, 10), kGrey);
  EXPECT_EQ(run.host.At("back").Attr(3, 10), kRed);
  EXPECT_EQ(run.host.At("back").Attr(15, 5), kGrey);
  EXPECT_EQ(run.host.At("level").Attr(5, 1), kRed);
  EXPECT_EQ(run.host.At("level").Attr(3, 10), kGrey);
  EXPECT_EQ(run.host.At("attack").Attr(5, 5), kRed);
  EXPECT_EQ(run.host.At("attack").Attr(5, 1), kGrey);
  EXPECT_EQ(run.host.At("up again").Attr(15, 5), kRed);
  EXPECT_EQ(run.Changed(), std::vector<std::size_t>{});
}

TEST(LearnsetEditorTest, LeftAndRightOnTheNumberWrapAroundThe251Pokemon) {
  EditorRun run;
  run.host.Key(keys::kLeft)
      .Mark("251")
      .Key(keys::kRight)
      .Mark("1")
      .Key(keys::kLeft)
      .Key(keys::kLeft)
      .Mark("250")
      .Key(keys::kEsc);
  ASSERT_TRUE(run.Run());

  const Snapshot& last = run.host.At("251");
  ExpectRows(last, 2, {"Pokemon name: YARZAR", "Number:  251"});
  ExpectRows(last, 5,
             {"-   LEAF PUNCH", "8   BONE SLAM", "9   QUICK BEAM", "11  MUD BLAST", "14  MIND WHIP",
              "18  DOUBLE CLAW", ""});
  EXPECT_EQ(last.Attr(3, 10), kRed);
  ExpectRows(run.host.At("1"), 2, {"Pokemon name: BRAMBLIN", "Number:  1"});
  ExpectRows(run.host.At("1"), 5, kPokemon1Pairs);
  ExpectRows(run.host.At("250"), 2, {"Pokemon name: ZIP-ZAP", "Number:  250"});
}

// Names with the games' characters, shown as every text editor shows them.
TEST(LearnsetEditorTest, NamesShowTheGamesCharacters) {
  Bytes image = fixture::BuildSyntheticRom();
  // Entries 2 and 4 are the attacks of the first two pairs. The levels stay as they were, so just
  // the names on rows 5 and 6 change.
  image[EntryOffset(29, 2)] = 160;  // CONVERT2, first
  image[EntryOffset(29, 4)] = 77;   // SELF-HEX, second
  EditorRun run(image);
  // The numbers have to ascend: the loop below steps right from the last one reached, and for a
  // smaller number it would press nothing and mark the wrong Pokemon.
  const std::vector<std::pair<int, std::string>> cases{
      {29, "NIBLIN\x0C"}, {32, "NIBLIN\x0B"}, {83, "PLUM'D"}, {122, "DR.FIZZ"}, {233, "COGLET2"}};
  int at = 1;
  for (const auto& [number, name] : cases) {
    for (; at < number; ++at) run.host.Key(keys::kRight);
    run.host.Mark(std::to_string(number));
  }
  run.host.Key(keys::kEsc);
  ASSERT_TRUE(run.Run());
  for (const auto& [number, name] : cases) {
    ExpectRows(run.host.At(std::to_string(number)), 2,
               {"Pokemon name: " + name, "Number:  " + std::to_string(number)});
  }
  // The first four characters are the level column; cutting them off leaves the name alone to
  // compare.
  EXPECT_EQ(run.host.At("29").Trimmed(5).substr(4), "CONVERT2");
  EXPECT_EQ(run.host.At("29").Trimmed(6).substr(4), "SELF-HEX");
  EXPECT_EQ(run.Changed(), std::vector<std::size_t>{});
}

struct EditCase {
  const char* what;
  int pokemon;
  int entry;                      // selected with Down from the number
  std::vector<std::string> keys;  // pressed on the entry
  // Two entries share a row, so it is 5 + (entry - 1) / 2: entry 27 is the level of the 14th pair,
  // on row 5 + 13 = 18.
  int row;                        // the pair's screen row
  std::string shown;              // that row afterwards
  int byte;                       // the entry's byte after the save
};

TEST(LearnsetEditorTest, LevelsAndAttacksWrapAndAreSaved) {
  // Levels step within 1 to 99 and attacks within 1 to 251, both wrapping at the ends. A level of
  // 100 read from the file is outside that range: Right takes it to 1 and Left to 99. In the long
  // case, 218 steps from attack 33 end exactly on 251.
  const std::vector<EditCase> cases = {
      {"level 1 Left", 1, 1, {keys::kLeft}, 5, "99  TACKLE", 99},
      {"level 99 Right", 1, 1, {keys::kLeft, keys::kRight}, 5, "-   TACKLE", 1},
      {"level Right", 1, 3, {keys::kRight}, 6, "4   BONE SLAM", 4},
      {"level 100 Right", 150, 27, {keys::kRight}, 18, "-   MUD TOSS", 1},
      {"level 100 Left", 150, 27, {keys::kLeft}, 18, "99  MUD TOSS", 99},
      {"attack 1 Left", 250, 2, {keys::kLeft}, 5, "-   BEAT UP", 251},
      {"attack 251 Right", 250, 2, {keys::kLeft, keys::kRight}, 5, "-   QUICK JAB", 1},
      {"attack 250 Right", 250, 2, {keys::kLeft, keys::kLeft, keys::kRight}, 5, "-   BEAT UP", 251},
      {"attack 33 Right to 251", 1, 2, std::vector<std::string>(218, keys::kRight), 5,
       "-   BEAT UP", 251},
      {"Pokemon 215's attack 251 Right", 215, 6, {keys::kRight}, 7, "14  QUICK JAB", 1},
      {"Pokemon 215's attack 251 Left", 215, 6, {keys::kLeft}, 7, "14  FIRE TAIL", 250},
      {"attack Left", 1, 2, {keys::kLeft}, 5, "-   LEAF PUNCH", 32},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh file for each case, so that one case's saved byte cannot affect the next.
    EditorRun run;
    GoTo(run.host, c.pokemon);
    Press(run.host, keys::kDown, c.entry);
    run.host.Mark("before");
    for (const std::string& key : c.keys) run.host.Key(key);
    run.host.Mark("after").Key(keys::kEsc);
    ASSERT_TRUE(run.Run());

    const int column = c.entry % 2 == 1 ? 1 : 5;
    // Checks that the script really reached the intended entry before its keys were pressed;
    // otherwise a wrong row would be hard to tell from a wrong step.
    EXPECT_EQ(run.host.At("before").Attr(c.row, column), kRed);
    EXPECT_EQ(run.host.At("after").Trimmed(c.row), c.shown);
    EXPECT_EQ(run.host.At("after").Attr(c.row, column), kRed);
    const std::size_t at = EntryOffset(c.pokemon, c.entry);
    // The expected file is the original with this one byte replaced. An empty difference proves
    // both the new value and that the save touched nothing else.
    Bytes expected = run.original;
    expected[at] = static_cast<std::uint8_t>(c.byte);
    EXPECT_EQ(DiffOffsets(expected, run.Now()), std::vector<std::size_t>{});
  }
}

TEST(LearnsetEditorTest, TheLastAttackReadFromTheImageShowsItsName) {
  EditorRun run;
  GoTo(run.host, 215);
  run.host.Mark("215").Key(keys::kEsc);
  ASSERT_TRUE(run.Run());
  ExpectRows(run.host.At("215"), 2, {"Pokemon name: GLIMWING", "Number:  215", ""});
  ExpectRows(run.host.At("215"), 5,
             {"-   BONE STORM", "7   QUICK BIND", "14  BEAT UP", "15  MIND ROAR",
              "17  DOUBLE DRAIN", "20  QUICK JAB", ""});
}

// Every game has 251 attacks: Pokemon 215's third pair teaches the last one,
// found through each layout's names.
TEST(LearnsetEditorTest, TheLastAttackIsNamedOnEveryLayout) {
  for (const fixture::Layout layout :
       {fixture::Layout::kGold, fixture::Layout::kCrystal, fixture::Layout::kShiftedGold}) {
    SCOPED_TRACE(static_cast<int>(layout));
    // The whole program is run here because EditorRun always uses the Gold layout, while this test
    // needs the one that matches each image.
    WholeRun run(fixture::BuildSyntheticRom({.layout = layout}));
    GoTo(run.host, 215);
    run.host.Mark("215");
    ASSERT_EQ(run.Finish(), kExitOk);
    EXPECT_EQ(run.host.At("215").Trimmed(7), "14  BEAT UP");
    EXPECT_EQ(run.scenario.UnexpectedChanges(), std::vector<std::size_t>{});
  }
}

TEST(LearnsetEditorTest, APokemonWithNoPairsLetsOnlyTheNumberBeSelected) {
  EditorRun run;
  GoTo(run.host, 201);
  run.host.Mark("201")
      .Key(keys::kUp)
      .Mark("up")
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Mark("down")
      .Key(keys::kRight)
      .Mark("202")
      .Key(keys::kEsc);
  ASSERT_TRUE(run.Run());
  for (const char* mark : {"201", "up", "down"}) {
    SCOPED_TRACE(mark);
    const Snapshot& screen = run.host.At(mark);
    ExpectRows(screen, 2, {"Pokemon name: OBBVOLT", "Number:  201"});
    // Row 4 and all 15 pair rows have to be empty, including what the list of the Pokemon before
    // left there.
    ExpectBlank(screen, 4, 19);
    EXPECT_EQ(screen.Attr(3, 10), kRed);
  }
  // Right still steps the Pokemon: the selection never left the number.
  EXPECT_EQ(run.host.At("202").Trimmed(3), "Number:  202");
  EXPECT_EQ(run.Changed(), std::vector<std::size_t>{});
}

// Rows 1 to 20 of Pokemon n's screen as the image's facts say, trimmed.
std::vector<std::string> ExpectedScreen(int n) {
  // The expectation comes from the facts recorded when the image was built, not from the editor's
  // own reading, so a mistake in reading the lists or names shows up as a difference.
  const auto& facts = SyntheticRomFacts();
  const auto Shown = [](const Bytes& bytes) {
    std::string out;
    for (std::uint8_t b : bytes) out += NameDisplayForm(b);
    return out;
  };
  std::vector<std::string> rows = {"Attack Editor",
                                   "Pokemon name: " + Shown(facts.pokemon_names[n]),
                                   "Number:  " + std::to_string(n), ""};
  const Bytes& list = facts.species[n].learnset_bytes;
  // A row is added for each of the 15 places, empty past the end of the list. This keeps the help
  // line at row 20: 4 heading rows, 15 pair rows, then the help.
  for (std::size_t p = 0; p < 15; ++p) {
    std::string row;
    if (2 * p < list.size()) {
      const int level = list[2 * p];
      row = level == 1 ? "-" : std::to_string(level);
      const int attack = list[2 * p + 1];
      const std::string name = attack <= 251 ? Shown(facts.attack_name_bytes[attack]) : "";
      // Pads the level to four characters so the name starts in column 5: "10" gets two blanks,
      // "-" gets three. Without a name no padding is added, since the screen rows are compared
      // trimmed.
      if (!name.empty()) row += std::string(4 - row.size(), ' ') + name;
    }
    rows.push_back(row);
  }
  rows.push_back("Press Esc to save and quit, Q to quit without saving");
  return rows;
}

TEST(LearnsetEditorTest, AShorterNameOrListLeavesNothingBehind) {
  EditorRun run;
  // Walking both ways draws nearly every Pokemon after each of its neighbours, so a long name or
  // list comes before a shorter one in one direction or the other.
  for (int m = 2; m <= 251; ++m) run.host.Key(keys::kRight).Mark("right " + std::to_string(m));
  for (int m = 250; m >= 1; --m) run.host.Key(keys::kLeft).Mark("left " + std::to_string(m));
  run.host.Key(keys::kEsc);
  ASSERT_TRUE(run.Run());

  // Spot checks: 11 pairs then 9, a ten-letter name then six letters.
  ExpectRows(run.host.At("right 2"), 1,
             {"Attack Editor", "Pokemon name: CINBLIN", "Number:  2", ""});
  ExpectRows(run.host.At("right 2"), 5,
             {"-   WAVE FANG", "4   DARK BLAST", "8   LEAF WHIP", "13  BONE CLAW", "19  QUICK SPIN",
              "26  MUD DANCE", "27  MIND STORM", "29  DOUBLE WALL", "32  ICE SLASH", ""});
  EXPECT_EQ(run.host.At("right 46").Trimmed(2), "Pokemon name: FENLUX");
  for (const std::string way : {"right ", "left "}) {
    for (int m = 1; m <= 251; ++m) {
      const std::string mark = way + std::to_string(m);
      // The starting points have no mark: the walk right begins at "right 2" and the walk left at
      // "left 250".
      if (!run.host.Has(mark)) continue;
      SCOPED_TRACE(mark);
      const std::vector<std::string> rows = ExpectedScreen(m);
      const Snapshot& screen = run.host.At(mark);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        // Stops at the first wrong row, as one leftover could otherwise repeat through hundreds of
        // screens.
        ASSERT_EQ(screen.Trimmed(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
      }
    }
  }
}

TEST(LearnsetEditorTest, ChangesToThreePokemonAreSavedTogether) {
  WholeRun run;
  // Left and Right act on whatever is selected, so each edit is followed by as many Ups as there
  // were Downs. Without them the next steps would change a level or an attack instead of moving to
  // another Pokemon.
  run.host.Key(keys::kDown).Key(keys::kRight).Key(keys::kUp);  // Pokemon 1: level 1 -> 2
  // Going left passes from 1 to 251: the first step reaches 251 and the other 36 lead to 215.
  Press(run.host, keys::kLeft, 37);                            // to 215
  Press(run.host, keys::kDown, 6);
  run.host.Key(keys::kRight);  // attack 251 -> 1
  Press(run.host, keys::kUp, 6);
  Press(run.host, keys::kRight, 35);  // to 250
  Press(run.host, keys::kDown, 2);
  run.host.Key(keys::kLeft).Mark("250");  // attack 1 -> 251
  Press(run.host, keys::kUp, 2);
  Press(run.host, keys::kLeft, 249);  // back to 1
  run.host.Mark("1");
  ASSERT_EQ(run.Finish(), kExitOk);

  EXPECT_EQ(run.host.At("250").Trimmed(5), "-   BEAT UP");
  EXPECT_EQ(run.host.At("1").Trimmed(5), "2   TACKLE");  // the edit is kept while browsing
  EXPECT_EQ(run.host.At("menu").Trimmed(15), "Please make a selection");
  const std::size_t level = EntryOffset(1, 1);
  const std::size_t attack251 = EntryOffset(215, 6);
  const std::size_t attack1 = EntryOffset(250, 2);
  // Each range is a single byte, with both ends included. This check says where the file may
  // differ; the three below say what the bytes have to be.
  EXPECT_EQ(
      run.scenario.UnexpectedChanges({{level, level}, {attack251, attack251}, {attack1, attack1}}),
      std::vector<std::size_t>{});
  const Bytes now = run.scenario.Bytes();
  EXPECT_EQ(now[level], 2);
  EXPECT_EQ(now[attack251], 1);
  EXPECT_EQ(now[attack1], 251);
}

TEST(LearnsetEditorTest, EscAtOnceLeavesTheFileAsItWas) {
  WholeRun run;
  ASSERT_EQ(run.Finish(), kExitOk);
  EXPECT_EQ(run.host.At("menu").Trimmed(15), "Please make a selection");
  EXPECT_EQ(run.scenario.UnexpectedChanges(), std::vector<std::size_t>{});
}

// Q leaves without writing: at once when the visit changed nothing, else
// after the question; N goes back to the editor with the changes kept, and
// Esc then writes them.
TEST(LearnsetEditorTest, QLeavesWithoutSaving) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // from Pokemon 1 with the number selected
    // Whether the question has to appear. A level raised and lowered again counts as no change, so
    // what matters is the resulting data and not whether an edit key was pressed.
    bool asks;
    std::string answer;  // to the question
    int level;           // Pokemon 1's first level in the file afterwards
  };
  const std::vector<Case> cases{
      {"nothing changed", {"Q"}, false, "", 1},
      {"changed back", {keys::kDown, keys::kRight, keys::kLeft, "q"}, false, "", 1},
      {"a level changed, Y", {keys::kDown, keys::kRight, "Q"}, true, "Y", 1},
      {"a pair inserted, y", {keys::kDown, keys::kInsert, "q"}, true, "y", 1},
      {"a level changed, N, then Esc", {keys::kDown, keys::kRight, "Q"}, true, "N", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WholeRun run;
    for (const std::string& key : c.keys) run.host.Key(key);
    run.host.Mark("after Q");
    const bool back = c.answer == "N";
    if (c.asks) run.host.Key(c.answer).Mark("answered");
    if (back) run.host.Key(keys::kEsc);
    // Finish() does not fit here, because it would press Esc first, while the script is already
    // back at the main menu. This Q ends the program.
    run.host.Mark("menu").Key("Q");
    ASSERT_EQ(run.scenario.Run(), kExitOk);

    const Snapshot& after = run.host.At("after Q");
    if (c.asks) {
      EXPECT_EQ(after.Trimmed(23), "Leave without saving your changes? (Y/N)");
      EXPECT_EQ(after.Trimmed(20), "Press Esc to save and quit, Q to quit without saving");
    } else {
      EXPECT_EQ(after.Trimmed(15), "Please make a selection");  // the menu at once
    }
    if (back) {
      // Still in the editor, the question gone, the change on show.
      const Snapshot& answered = run.host.At("answered");
      EXPECT_EQ(answered.Trimmed(23), "");
      EXPECT_EQ(answered.Trimmed(5), "2   TACKLE");
      EXPECT_EQ(answered.Trimmed(20), "Press Esc to save and quit, Q to quit without saving");
    }
    EXPECT_EQ(run.host.At("menu").Trimmed(15), "Please make a selection");
    // Compared with a whole expected file, so that a pair inserted and then given up would also
    // show, not just a changed first level. Differences within kCreditPatchRange are left out of
    // the comparison.
    Bytes expected = run.scenario.original();
    expected[EntryOffset(1, 1)] = static_cast<std::uint8_t>(c.level);
    EXPECT_EQ(OutsideRanges(DiffOffsets(expected, run.scenario.Bytes()), {kCreditPatchRange}),
              std::vector<std::size_t>{});
  }
}

TEST(LearnsetEditorTest, EveryVisitStartsOnPokemon1WithTheNumberSelected) {
  WholeRun run;
  // The first visit ends on Pokemon 2 with its first attack selected, so a position kept from it
  // would show in both the number and the red cell.
  run.host.Key(keys::kRight)
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Key(keys::kEsc)
      .Key("5")
      .Idle(1)
      .Mark("again");
  ASSERT_EQ(run.Finish(), kExitOk);
  const Snapshot& again = run.host.At("again");
  EXPECT_EQ(again.Trimmed(3), "Number:  1");
  EXPECT_EQ(again.Attr(3, 10), kRed);
  EXPECT_EQ(again.Attr(5, 5), kGrey);
}

// The image with pairs added to the end of Pokemon n's list; the zero
// padding after the last list makes room.
Bytes WithPairsAdded(int n, const Bytes& pairs) {
  // learnset_bytes holds the pairs without the zero that ends the list, so start plus size is the
  // place just before that zero. The insertion pushes everything behind it up; removing as many
  // bytes at the bank's end drops padding and puts all that follows the bank back at its old
  // offset. The padding has to be at least as long as the added pairs.
  Bytes image = fixture::BuildSyntheticRom();
  const auto& facts = SyntheticRomFacts();
  const auto at =
      static_cast<std::ptrdiff_t>(EntryOffset(n, 1) + facts.species[n].learnset_bytes.size());
  const auto end = static_cast<std::ptrdiff_t>(fixture::kEvolutionBankEnd);
  image.insert(image.begin() + at, pairs.begin(), pairs.end());
  image.erase(image.begin() + end, image.begin() + end + static_cast<std::ptrdiff_t>(pairs.size()));
  return image;
}

TEST(LearnsetEditorTest, FifteenPairsAreAllSelectable) {
  EditorRun run(WithPairsAdded(150, {60, 7}));  // 14 pairs become 15
  GoTo(run.host, 150);
  // Up from the number goes straight to the last attack, entry 30, on row 5 + 14 = 19; Down from
  // there wraps back to the number.
  run.host.Key(keys::kUp).Mark("up").Key(keys::kDown).Mark("down").Key(keys::kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.host.At("up").Trimmed(19), "60  STAR JAB");
  EXPECT_EQ(run.host.At("up").Attr(19, 5), kRed);
  EXPECT_EQ(run.host.At("down").Attr(3, 10), kRed);
  EXPECT_EQ(run.host.At("down").Attr(19, 5), kGrey);
}

// A list longer than the 15 pairs the screen has: the first 15 are shown and
// edited, and the rest are written back as they were.
TEST(LearnsetEditorTest, PairsPastTheFifteenthStayAsTheyWere) {
  EditorRun run(WithPairsAdded(150, {60, 7, 70, 8}));
  GoTo(run.host, 150);
  // With 16 pairs in the list, Up still lands on entry 30, the last one on the screen, and not on
  // entry 32. Right then takes attack 7 to 8, and the pair {70, 8} behind it has to survive the
  // save.
  run.host.Key(keys::kUp).Key(keys::kRight).Mark("edited").Key(keys::kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.host.At("edited").Trimmed(19), "60  IRON JAB");
  ExpectRows(run.host.At("edited"), 20,
             {"Press Esc to save and quit, Q to quit without saving", ""});
  Bytes expected = run.original;
  expected[EntryOffset(150, 30)] = 8;
  EXPECT_EQ(DiffOffsets(expected, run.Now()), std::vector<std::size_t>{});
}

struct StrangeCase {
  const char* what;
  Bytes image;
  std::string name_row;
  std::string first_pair_row;
};

// Files the editor was not made for: it loads, shows, saves and returns
// without hanging and without writing anything new.
TEST(LearnsetEditorTest, ShortAndUniformFilesLoadShowAndSaveUnchanged) {
  Bytes cut = fixture::BuildSyntheticRom();
  // Pokemon 120's first pair is the last thing in the file. Pokemon 1's list is still whole, but
  // its attack has no name to show, which leaves just "-" on row 5.
  cut.resize(EntryOffset(120, 3));  // ends inside the walk, before every name
  const std::size_t size = 2 * 1024 * 1024;
  const std::vector<StrangeCase> cases = {
      {"ends inside the walk", cut, "Pokemon name:", "-"},
      {"all 0x00", Bytes(size, 0x00), "Pokemon name: ##########", ""},
      {"all 0x50", Bytes(size, 0x50), "Pokemon name:", ""},
      {"all 0xFF", Bytes(size, 0xFF), "Pokemon name: 9999999999", ""},
  };
  for (const StrangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run(c.image);
    // One script serves both kinds of file. Where Pokemon 1 has pairs, Down selects its first
    // level and Right raises it; where it has none, the selection stays on the number and Right
    // and Left step the Pokemon.
    run.host.Idle(1)
        .Mark("first")
        .Key(keys::kLeft)
        .Mark("251")
        .Key(keys::kRight)
        .Key(keys::kDown)
        .Key(keys::kRight)
        .Key(keys::kUp)
        .Key(keys::kLeft)
        .Key(keys::kEsc);
    ASSERT_TRUE(run.Run());
    const Snapshot& first = run.host.At("first");
    ExpectRows(first, 1, {"Attack Editor", c.name_row, "Number:  1", "", c.first_pair_row});
    EXPECT_EQ(first.Trimmed(20), "Press Esc to save and quit, Q to quit without saving");
    ExpectBlank(run.host.At("251"), 5, 19);
    Bytes expected = c.image;
    if (c.first_pair_row == "-") expected[EntryOffset(1, 1)] = 2;  // Down, Right: level 1 -> 2
    EXPECT_EQ(DiffOffsets(expected, run.Now()), std::vector<std::size_t>{});
  }
}

// A file that ends between the last list and the bank's end: no free space
// (nothing past the end of the file is), so no pair can be added.
TEST(LearnsetEditorTest, AFileEndingAfterTheListsHasNoFreeSpace) {
  Bytes cut = fixture::BuildSyntheticRom();
  // The cut falls between the end of the lists at 0x43CB7 and the bank's end. The bytes that
  // remain after the lists are still padding, yet none of them are counted as free.
  cut.resize(0x43E00);
  EditorRun run(cut);
  run.host.Idle(1).Mark("first").Key(keys::kDown).Key(keys::kInsert).Mark("insert");
  run.host.Key(keys::kEsc);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.host.At("first").Trimmed(22), "Free space: 0 bytes (other data follows the lists)");
  EXPECT_EQ(run.host.At("insert").Trimmed(22),
            "Free space: 0 bytes (other data follows the lists): no room for another pair");
  EXPECT_EQ(run.Changed(), std::vector<std::size_t>{});
}

}  // namespace
}  // namespace gsedit::testing
