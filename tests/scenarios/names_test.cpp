// The Pokemon name editor on the synthetic image: the number prompt, the edit
// row, the questions and the ten bytes written over the record.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/editors.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::GameText;

constexpr std::size_t kPikaRecord =
    fixture::kPokemonNamesOffset + 24 * fixture::kPokemonNameLength;  // Pokemon 25's ten bytes

// Pokemon numbers count from 1, so number 1 gives the start of the table and number 6 lies five
// records in. n must be at least 1: n - 1 is cast to an unsigned type, and 0 would wrap round.
std::size_t RecordOffset(int n) {
  return fixture::kPokemonNamesOffset +
         fixture::kPokemonNameLength * static_cast<std::size_t>(n - 1);
}

// Fills a short name up to the ten bytes of a record with 0x50: the seven codes of COGLET3 get
// three of them. A name longer than ten codes would be cut by the same resize.
Bytes Record(const Bytes& name) {
  Bytes record = name;
  record.resize(10, 0x50);
  return record;
}

// The literal is split because a hex escape takes every hex digit that follows: in one piece, the
// "de" of "dex" would be read as part of \x82.
const char* const kPrompt =
    "Enter Pok\x82"
    "dex Number:";

TEST(NameEditorTest, RefusedNumbersBringThePromptBackAndTwentyFiveReadsItsRecord) {
  // ZAPPY goes into record 25 before the scenario gets the image, so seeing it in the question
  // proves that the name is read from that record and not from a neighbour.
  Bytes image = fixture::BuildSyntheticRom();
  const Bytes zappy = Record(GameText("ZAPPY"));
  std::copy(zappy.begin(), zappy.end(), image.begin() + kPikaRecord);
  Scenario s(image);
  s.host.Key("1");
  // 0 and 252 lie just outside the valid 1 to 251. "2.5" and "1e3" begin with a digit and are
  // still refused, while "25abc" below is taken as 25. Each mark bears the text of its line, so
  // the loop after the run can look it up.
  for (const char* line : {"0", "252", "-3", "abc", "2.5", "1e3"}) {
    s.host.Line(line).Mark(line);
  }
  // The mark is set before k and Enter, which are neither yes nor no, so the rows checked below
  // show the question before any key was pressed at it.
  s.host.Line("25abc").Mark("question").Key("k").Key(keys::kEnter).Key("n");
  ASSERT_TRUE(RunToQuit(s));

  for (const char* line : {"0", "252", "-3", "abc", "2.5", "1e3"}) {
    EXPECT_EQ(s.host.At(line).Trimmed(1), kPrompt) << line;
    EXPECT_EQ(s.host.At(line).Trimmed(2), "") << line;
  }
  const Snapshot& q = s.host.At("question");
  // The prompt row keeps the whole typed line, letters included; only the next row shows the
  // number made from it.
  EXPECT_EQ(q.Trimmed(1), std::string(kPrompt) + " 25abc");
  EXPECT_EQ(q.Trimmed(2), "Pok\x82mon number 25 has been detected as ZAPPY");
  EXPECT_EQ(q.Trimmed(3), "Would you like to edit this?");
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

TEST(NameEditorTest, AnEmptyLineLeavesAtOnce) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("1").Line("");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

// One edit of one record. The number picks both the Pokemon typed at the prompt and the record
// checked afterwards, so the two cannot drift apart.
struct EditCase {
  const char* what;
  int number;
  std::function<void(ScriptedHost&)> edit;  // keys after the first "Y"
  std::string confirm_row;                  // row 7
  char answer;
  std::optional<Bytes> record;  // written; nullopt: the record is unchanged
};

// Deletes from the end of the name, then types. A count above the name's length does no harm: the
// MEW case sends 12 for the seven letters of HARBLIN. The lambda holds copies of both arguments
// because it runs after this function has returned.
std::function<void(ScriptedHost&)> Backspaces(int n, std::string then) {
  return [n, then](ScriptedHost& h) {
    for (int i = 0; i < n; ++i) h.Key(keys::kBackspace);
    h.Type(then);
  };
}

TEST(NameEditorTest, EditsAndWrites) {
  // A field holds ten codes and drops what is typed beyond them: THORNWHISK is full, so Q and Z
  // vanish, and of the eleven marks the final & is lost. A two-key form counts as one code, so
  // NIDORAN takes ^m, ^F and ^e and no more. In "^q^^M^" the caret before q is dropped, the two
  // carets pair off so that M stays a letter, and the last one adds nothing. KORA is stored as K,
  // O, 0x50, R, A; the 0x50 is not shown but keeps its place when the last letter changes.
  const std::vector<EditCase> cases{
      {"MEW typed in capitals", 6, Backspaces(12, "MEW"),
       "Are you sure you would like to change HARBLIN to MEW?", 'Y',
       Bytes{0x8C, 0x84, 0x96, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50}},
      {"an empty name", 6, Backspaces(7, ""), "Are you sure you would like to change HARBLIN to ?",
       'y', Bytes(10, 0x50)},
      {"a typed blank", 6, Backspaces(4, " a.z-,"),
       "Are you sure you would like to change HARBLIN to HAR a.z-,?", 'Y',
       Bytes{0x87, 0x80, 0x91, 0x7F, 0xA0, 0xE8, 0xB9, 0xE3, 0xF4, 0x50}},
      {"an eleventh letter", 12, Backspaces(0, "QZ"),
       "Are you sure you would like to change THORNWHISK to THORNWHISK?", 'Y', std::nullopt},
      {"ten letters retyped", 12, Backspaces(1, "Q!9'"),
       "Are you sure you would like to change THORNWHISK to THORNWHISQ?", 'Y',
       GameText("THORNWHISQ")},
      {"N at the confirmation", 6, Backspaces(3, "XY"),
       "Are you sure you would like to change HARBLIN to HARBXY?", 'n', std::nullopt},
      // Stored codes stay as stored while untouched.
      {"the female sign kept", 29, Backspaces(0, ""),
       "Are you sure you would like to change NIBLIN\x0C to NIBLIN\x0C?", 'Y', std::nullopt},
      {"the female sign kept, a letter added", 29, Backspaces(0, "X"),
       "Are you sure you would like to change NIBLIN\x0C to NIBLIN\x0CX?", 'Y',
       Record({0x8D, 0x88, 0x81, 0x8B, 0x88, 0x8D, 0xF5, 0x97})},
      {"the female sign removed", 29, Backspaces(1, "A"),
       "Are you sure you would like to change NIBLIN\x0C to NIBLINA?", 'Y',
       Record(GameText("NIBLINA"))},
      {"the male sign kept", 32, Backspaces(0, ""),
       "Are you sure you would like to change NIBLIN\x0B to NIBLIN\x0B?", 'Y', std::nullopt},
      {"an apostrophe kept", 83, Backspaces(1, "S"),
       "Are you sure you would like to change PLUM'D to PLUM'S?", 'Y',
       Record({0x8F, 0x8B, 0x94, 0x8C, 0xE0, 0x92})},
      {"a full stop kept", 122, Backspaces(0, ""),
       "Are you sure you would like to change DR.FIZZ to DR.FIZZ?", 'Y', std::nullopt},
      {"the digit kept", 233, Backspaces(0, ""),
       "Are you sure you would like to change COGLET2 to COGLET2?", 'Y', std::nullopt},
      {"the digit removed, another typed", 233, Backspaces(1, "3"),
       "Are you sure you would like to change COGLET2 to COGLET3?", 'Y',
       Record(GameText("COGLET3"))},
      // Typed digits, marks, signs and their two-key forms: the games' codes.
      {"a name with a digit typed", 6, Backspaces(7, "PORYGON2"),
       "Are you sure you would like to change HARBLIN to PORYGON2?", 'Y',
       Record({0x8F, 0x8E, 0x91, 0x98, 0x86, 0x8E, 0x8D, 0xF8})},
      {"ten digits typed", 6, Backspaces(7, "0123456789"),
       "Are you sure you would like to change HARBLIN to 0123456789?", 'Y',
       Bytes{0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF}},
      {"marks typed", 6, Backspaces(7, "!?'():;[]/&"),
       "Are you sure you would like to change HARBLIN to !?'():;[]/?", 'Y',
       Bytes{0xE7, 0xE6, 0xE0, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xF3}},
      {"the signs, e acute and yen as typed characters", 6, Backspaces(3, "&\x0B\x0C\x82\x9D"),
       "Are you sure you would like to change HARBLIN to HARB&\x0B\x0C\x82\x9D?", 'Y',
       Record({0x87, 0x80, 0x91, 0x81, 0xE9, 0xEF, 0xF5, 0xEA, 0xF0})},
      {"the two-key forms", 6, Backspaces(7, "NIDORAN^m^F^e^y^q"),
       "Are you sure you would like to change HARBLIN to NIDORAN\x0B\x0C\x82?", 'Y',
       Bytes{0x8D, 0x88, 0x83, 0x8E, 0x91, 0x80, 0x8D, 0xEF, 0xF5, 0xEA}},
      {"a caret before a key without a form", 6, Backspaces(4, "^q^^M^"),
       "Are you sure you would like to change HARBLIN to HARqM?", 'Y',
       Record({0x87, 0x80, 0x91, 0xB0, 0x8C})},
      {"letters behind a 0x50", 164, Backspaces(0, ""),
       "Are you sure you would like to change KORA to KORA?", 'Y', std::nullopt},
      {"letters behind a 0x50, one removed", 164, Backspaces(1, "X"),
       "Are you sure you would like to change KORA to KORX?", 'Y',
       Record({0x8A, 0x8E, 0x50, 0x91, 0x97})},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s(fixture::BuildSyntheticRom());
    // x does not answer the question, which goes on waiting; the y after it opens the field and is
    // echoed as a capital, as row 3 shows below.
    s.host.Key("1").Line(std::to_string(c.number)).Key("x").Key("y");
    c.edit(s.host);
    s.host.Mark("field").Key(keys::kEnter).Mark("confirm").Key("?").Key(std::string(1, c.answer));
    // Only a yes brings the message that waits for a key. After n there is no such wait, so the
    // extra blank and the mark must be left out.
    if (c.answer == 'Y' || c.answer == 'y') s.host.Mark("changed").Key(" ");
    ASSERT_TRUE(RunToQuit(s));

    EXPECT_EQ(s.host.At("field").Trimmed(3), "Would you like to edit this?Y");
    const Snapshot& confirm = s.host.At("confirm");
    EXPECT_EQ(confirm.Trimmed(6), "");
    EXPECT_EQ(confirm.Trimmed(7), c.confirm_row);
    EXPECT_EQ(confirm.Trimmed(8), "");
    if (c.answer == 'Y' || c.answer == 'y') {
      EXPECT_EQ(s.host.At("changed").Trimmed(7), c.confirm_row);  // the answer is not echoed
      EXPECT_EQ(s.host.At("changed").Trimmed(8), "The name has been changed");
    }
    const Bytes now = s.Bytes();
    const std::size_t at = RecordOffset(c.number);
    if (c.record) {
      EXPECT_EQ(Bytes(now.begin() + at, now.begin() + at + 10), *c.record);
    }
    // The menu writes the credit patch, so its range may always differ. The ten bytes of the name,
    // at to at + 9 inclusive, are allowed only where a case expects a new record; with nullopt a
    // single changed byte there fails the test, even after a Y.
    std::vector<ByteRange> allowed{kCreditPatchRange};
    if (c.record) allowed.push_back({at, at + 9});
    EXPECT_TRUE(OutsideRanges(DiffOffsets(s.original(), now), allowed).empty());
  }
}

// The names the synthetic image holds where the games hold NIDORAN's signs,
// FARFETCH'D's apostrophe, MR.MIME's full stop and PORYGON2's digit.
TEST(NameEditorTest, ShowsTheGamesCharacters) {
  // 29 and 32 show the same letters and differ only in the sign, so a mix-up of the two codes
  // would be seen.
  const std::vector<std::pair<int, std::string>> cases{
      {29, "NIBLIN\x0C"}, {32, "NIBLIN\x0B"}, {83, "PLUM'D"},
      {122, "DR.FIZZ"},   {233, "COGLET2"},   {250, "ZIP-ZAP"},
  };
  for (const auto& [number, name] : cases) {
    SCOPED_TRACE(number);
    Scenario s(fixture::BuildSyntheticRom());
    // The edit mark is set before Enter, while the field is open; N then refuses the change, so
    // nothing may be written.
    s.host.Key("1").Line(std::to_string(number)).Mark("question").Key("Y").Mark("edit");
    s.host.Key(keys::kEnter).Key("N");
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("question").Trimmed(2),
              "Pok\x82mon number " + std::to_string(number) + " has been detected as " + name);
    EXPECT_EQ(s.host.At("edit").Trimmed(5), name + "\xDB");
    EXPECT_TRUE(s.UnexpectedChanges().empty());
  }
}

TEST(NameEditorTest, TheEditRowShowsTheFieldAndItsBlock) {
  Scenario s(fixture::BuildSyntheticRom());
  // Two backspaces leave HARBL. Left and { change nothing, so the 9 lands at the end and gives
  // HARBL9.
  s.host.Key("1")
      .Line("6")
      .Key("Y")
      .Mark("start")
      .Key(keys::kBackspace)
      .Key(keys::kBackspace)
      .Key(keys::kLeft)
      .Key("{")
      .Mark("shorter")
      .Key("9")
      .Mark("a digit");
  // Nine backspaces for six characters: the surplus ones, and the one after the mark, must leave
  // an empty field alone. The n that follows is typed into the field as a letter and does not
  // answer a question.
  for (int i = 0; i < 9; ++i) s.host.Key(keys::kBackspace);
  s.host.Mark("empty").Key(keys::kBackspace).Mark("still empty").Key("n");
  EXPECT_EQ(s.Run(), -1);  // still editing when the keys run out
  EXPECT_EQ(s.host.At("start").Trimmed(5), "HARBLIN\xDB");
  // Row and not Trimmed, so that the blank behind the block is compared too: it shows that the
  // removed letter was wiped from the screen.
  EXPECT_EQ(s.host.At("shorter").Row(5).substr(0, 7), "HARBL\xDB ");
  EXPECT_EQ(s.host.At("a digit").Row(5).substr(0, 8), "HARBL9\xDB ");
  EXPECT_EQ(s.host.At("empty").Trimmed(5), "\xDB");
  EXPECT_EQ(s.host.At("still empty").Trimmed(5), "\xDB");
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

// Every name, every item and every Pokedex entry of the synthetic image
// (ten-letter names, letters behind a 0x50, sign, digit and apostrophe codes,
// the POKe code, a page of four lines) opened and confirmed without a change,
// in one run: the file stays as it was outside the credit patch.
TEST(TextEditorsTest, ConfirmingEverythingUnchangedChangesNothing) {
  Scenario s(fixture::BuildSyntheticRom());
  auto& h = s.host;
  // Each round must use up exactly its own keys and end at the menu, where the next "1" is
  // pressed; the blank dismisses the message that follows the Y. One key too many or too few would
  // shift all later input.
  for (int n = 1; n <= 251; ++n) {
    h.Key("1").Line(std::to_string(n)).Key("Y").Key(keys::kEnter).Key("Y").Key(" ");
  }
  h.Mark("after the names");
  // The list opens on its first item each time, so item i needs i - 1 steps to the right: none for
  // item 1, 189 for item 190.
  for (int i = 1; i <= 190; ++i) {
    h.Key("3").Idle(1);
    for (int k = 1; k < i; ++k) h.Key(keys::kRight);
    h.Key(keys::kSpace).Key(keys::kEnter).Key("Y");
  }
  h.Mark("after the items").Key("2");
  // Unlike the names and items, the Pokedex editor is entered once and asks for the next number
  // after each entry; the empty line at the end leaves it.
  for (int n = 1; n <= 251; ++n) h.Line(std::to_string(n)).Key(keys::kEnter).Key("Y");
  h.Line("");
  ASSERT_TRUE(RunToQuit(s));
  // The marks prove that the first two loops ended at the menu; without them, a script that had
  // lost its place could pass simply because it wrote nothing.
  EXPECT_TRUE(ShowsMainMenu(s.host.At("after the names")));
  EXPECT_TRUE(ShowsMainMenu(s.host.At("after the items")));
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

}  // namespace
}  // namespace gsedit::testing
