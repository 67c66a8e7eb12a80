// The item name editor on the synthetic image: the browser, the budget of
// the edit field and the block written over the old name.

#include <gtest/gtest.h>

#include <algorithm>

#include "editors/editors.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::Cat;
using fixture::GameText;

constexpr std::size_t kItemOne =
    fixture::kItemNamesOffset;  // item 1's name, "MARBLE" in the synthetic image

const fixture::RomFacts& Facts() { return fixture::SyntheticRomFacts(); }

Bytes Slice(const Bytes& bytes, std::size_t at, std::size_t n) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

std::vector<std::size_t> Unexpected(const Scenario& s, const Bytes& now,
                                    std::vector<ByteRange> allowed) {
  allowed.push_back(kCreditPatchRange);
  return OutsideRanges(DiffOffsets(s.original(), now), allowed);
}

const char* const kHelp1 = "Use arrow keys \x1B and \x1A to change between items, when you";
const char* const kHelp2 = "have found the item you want to change, press the space key";

TEST(ItemEditorTest, TheBrowserStepsBetweenItemOneAndItem190) {
  ASSERT_EQ(Facts().item_names[1], kItemOne);
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("3")
      .Idle(1)
      .Mark("entry")
      .Key(keys::kLeft)
      .Mark("left at 1")
      .Key(keys::kRight)
      .Mark("item 2");
  for (int i = 0; i < 188; ++i) s.host.Key(keys::kRight);
  s.host.Mark("item 190")
      .Key(keys::kRight)
      .Mark("right at 190")
      .Key(keys::kLeft)
      .Key("x")
      .Key(keys::kUp)
      .Key(keys::kEnter)
      .Mark("item 189");
  EXPECT_EQ(s.Run(), -1);  // still browsing when the keys run out

  EXPECT_EQ(s.host.At("entry").Trimmed(5), std::string(29, ' ') + "MARBLE");
  EXPECT_EQ(s.host.At("entry").Trimmed(10), kHelp1);
  EXPECT_EQ(s.host.At("left at 1").Trimmed(5), std::string(29, ' ') + "MARBLE");
  EXPECT_EQ(s.host.At("left at 1").Trimmed(10), kHelp1);
  EXPECT_EQ(s.host.At("left at 1").Trimmed(11), kHelp2);
  // A shorter name wipes the longer one shown before it.
  EXPECT_EQ(s.host.At("item 2").Trimmed(5), std::string(29, ' ') + "BLUE STONE");
  EXPECT_EQ(s.host.At("item 190").Trimmed(5), std::string(29, ' ') + "DUSK KEY");
  EXPECT_EQ(s.host.At("right at 190").Trimmed(5), std::string(29, ' ') + "DUSK KEY");
  EXPECT_EQ(s.host.At("item 189").Trimmed(5), std::string(29, ' ') + "STAR KEY");
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

// A key that comes after polls that found none is not a pile-up: it counts.
// A list whose first name runs on for 300 bytes (its 0x50 gone): the name
// field is cut at 20 characters and the help below stays as it is.
// A garbage "name" of 300 codes is no item list's: the editor says so. The
// longest name a list holds, 20 codes, fills the field and no more: the
// help below stays.
TEST(ItemEditorTest, AGarbageNameStaysInItsField) {
  Bytes garbage = fixture::BuildSyntheticRom();
  std::fill_n(garbage.begin() + static_cast<std::ptrdiff_t>(kItemOne), 300, GameText("W")[0]);
  Scenario refused(garbage);
  refused.host.Key("3").Mark("notice");
  EXPECT_EQ(refused.Run(), -1);
  EXPECT_EQ(refused.host.At("notice").Trimmed(1),
            "Not available: ItemNames was not found in this image.");

  // Items 1 to 3 (29 bytes) become 20 codes and eight empty names.
  ASSERT_EQ(Facts().item_names[4], kItemOne + 29);
  Bytes longest = fixture::BuildSyntheticRom();
  std::fill_n(longest.begin() + static_cast<std::ptrdiff_t>(kItemOne), 29, 0x50);
  std::fill_n(longest.begin() + static_cast<std::ptrdiff_t>(kItemOne), 20, GameText("W")[0]);
  Scenario s(longest);
  s.host.Key("3").Idle(1).Mark("entry");
  EXPECT_EQ(s.Run(), -1);
  EXPECT_EQ(s.host.At("entry").Trimmed(5), std::string(29, ' ') + std::string(20, 'W'));
  EXPECT_EQ(s.host.At("entry").Trimmed(6), "");
  EXPECT_EQ(s.host.At("entry").Trimmed(10), kHelp1);
  EXPECT_EQ(s.host.At("entry").Trimmed(11), kHelp2);
}

TEST(ItemEditorTest, KeysPressedWhileTheBrowserWaitsAllCount) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("3")
      .Idle(1)
      .Key(keys::kRight)
      .Idle(2)
      .Key(keys::kRight)
      .Idle(1)
      .Key(keys::kRight)
      .Idle(3)
      .Key(keys::kRight)
      .Mark("item 5")
      .Idle(1)
      .Key(keys::kLeft)
      .Idle(1)
      .Mark("item 4");
  EXPECT_EQ(s.Run(), -1);  // still browsing when the keys run out
  EXPECT_EQ(s.host.At("item 5").Trimmed(5), std::string(29, ' ') + "POK\x82 ORB");
  EXPECT_EQ(s.host.At("item 4").Trimmed(5), std::string(29, ' ') + "IRON STONE");
}

// The names of a list as the game finds them: name k after the k-th 0x50
// from the list's start. Also the offset just past the last name's 0x50.
struct GameList {
  std::vector<Bytes> names;  // [1..256]
  std::size_t end = 0;
};

GameList CountNames(const Bytes& image, std::size_t start) {
  GameList list{{Bytes{}}, start};
  for (int k = 1; k <= fixture::kItemNameCount; ++k) {
    Bytes name;
    while (image[list.end] != 0x50) name.push_back(image[list.end++]);
    ++list.end;
    list.names.push_back(name);
  }
  return list;
}

// After item `item` became `name`: every other name unchanged (found by
// counting), `freed` bytes of 0x50 after the last name up to the list's old
// end, and nothing changed before the name or past the list.
void ExpectList(const Scenario& s, const fixture::RomFacts& facts, int item, const Bytes& name,
                std::size_t freed) {
  const Bytes now = s.Bytes();
  const GameList list = CountNames(now, facts.item_names_offset);
  for (int k = 1; k <= fixture::kItemNameCount; ++k) {
    const auto at = static_cast<std::size_t>(k);
    ASSERT_EQ(list.names[at], k == item ? name : facts.item_name_bytes[at]) << "name " << k;
  }
  EXPECT_EQ(list.end + freed, facts.item_names_end);
  EXPECT_EQ(Slice(now, list.end, freed), Bytes(freed, 0x50));
  const std::size_t first = facts.item_names[static_cast<std::size_t>(item)];
  EXPECT_TRUE(Unexpected(s, now, {{first, facts.item_names_end - 1}}).empty());
  EXPECT_EQ(std::count(now.begin() + static_cast<std::ptrdiff_t>(first),
                       now.begin() + static_cast<std::ptrdiff_t>(facts.item_names_end), 0x4E),
            0);
}

struct ItemCase {
  const char* what;
  int item;
  std::vector<std::string> keys;  // on the edit screen, before Enter
  std::string field;              // row 10 from column 10, before Enter
  char answer;
  bool written;
  Bytes name;         // the name's bytes afterwards
  std::size_t freed;  // bytes the later names move up
};

std::vector<std::string> Keys(int backspaces, std::string typed) {
  std::vector<std::string> out(static_cast<std::size_t>(backspaces), keys::kBackspace);
  for (char c : typed) out.emplace_back(1, c);
  return out;
}

TEST(ItemEditorTest, EditsWithinTheOldLength) {
  const std::vector<ItemCase> cases{
      {"six characters take six", 1, Keys(0, "XY"), "MARBLE", 'Y', false, {}, 0},
      {"two removed, two typed", 1, Keys(2, "XYZ"), "MARBXY", 'y', true, GameText("MARBXY"), 0},
      {"renamed to three letters", 1, Keys(6, "c-t"), "c-t", 'Y', true, {0xA2, 0xE3, 0xB3}, 3},
      {"every letter removed", 1, Keys(9, ""), "", 'Y', true, {}, 6},
      // Delete, the key the screen names, removes letters as Backspace does.
      {"Delete removes the last letter",
       1,
       {keys::kDelete, keys::kDelete, keys::kBackspace, keys::kDelete, "S", "H"},
       "MASH",
       'Y',
       true,
       {0x8C, 0x80, 0x92, 0x87},
       2},
      {"Delete on an empty field", 1, {7, keys::kDelete}, "", 'Y', true, {}, 6},
      {"a typed blank", 1, Keys(3, " ."), "MAR .", 'Y', true, {0x8C, 0x80, 0x91, 0x7F, 0xE8}, 1},
      {"N writes nothing", 1, Keys(6, "CAT"), "CAT", 'n', false, {}, 0},
      // Stored codes stay as stored while untouched.
      {"the apostrophe kept", 82, Keys(4, "HORN"), "MOLE'S HORN", 'Y', true,
       GameText("MOLE'S HORN"), 0},
      // POKe is one code of the five bytes: "POKe " and three letters fill them.
      {"the POKe code kept",
       5,
       Keys(3, "ALL"),
       "POK\x82 ALL",
       'Y',
       true,
       {0x54, 0x7F, 0x80, 0x8B, 0x8B},
       0},
      {"what is left of the POKe code", 5, Keys(5, ""), "POK", 'Y', true, {0x8F, 0x8E, 0x8A}, 2},
      {"digits kept", 57, Keys(0, ""), "PASS 0134", 'Y', false, {}, 0},
      {"the question mark kept", 30, Keys(0, ""), "ODD BOX?", 'Y', false, {}, 0},
      // Typed digits, marks, signs and their two-key forms: the games' codes.
      {"digits and marks typed",
       1,
       Keys(6, "TM-01!"),
       "TM-01!",
       'Y',
       true,
       {0x93, 0x8C, 0xE3, 0xF6, 0xF7, 0xE7},
       0},
      {"the apostrophe typed",
       82,
       Keys(11, "KING'S ROCK"),
       "KING'S ROCK",
       'Y',
       true,
       {0x8A, 0x88, 0x8D, 0x86, 0xE0, 0x92, 0x7F, 0x91, 0x8E, 0x82, 0x8A},
       0},
      {"digits typed into digits",
       57,
       Keys(4, "9876?"),
       "PASS 9876",
       'Y',
       true,
       {0x8F, 0x80, 0x92, 0x92, 0x7F, 0xFF, 0xFE, 0xFD, 0xFC},
       0},
      {"the signs, e acute and yen, typed and as two-key forms",
       1,
       {"\b", "\b", "\b", "\b", "\b", "\b", "\x0B", "^", "f", "\x82", "^", "Y", "&", "/"},
       "\x0B\x0C\x82\x9D&/",
       'Y',
       true,
       {0xEF, 0xF5, 0xEA, 0xF0, 0xE9, 0xF3},
       0},
      {"a blank kept", 2, Keys(0, ""), "BLUE STONE", 'Y', false, {}, 0},
      // The last item: the TMs and HMs behind it move up.
      {"item 190 shortened", 190, Keys(4, ""), "DUSK", 'Y', true, GameText("DUSK"), 4},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key("3");
    for (int i = 1; i < c.item; ++i) s.host.Key(keys::kRight);
    s.host.Key(keys::kSpace).Mark("edit");
    for (const std::string& key : c.keys) s.host.Key(key);
    s.host.Mark("field").Key(keys::kEnter).Mark("question").Key("x").Key(std::string(1, c.answer));
    ASSERT_TRUE(RunToQuit(s));

    const Snapshot& edit = s.host.At("edit");
    EXPECT_EQ(edit.Trimmed(12),
              "Use the delete key to remove the letters, type in the new item name using");
    EXPECT_EQ(edit.Trimmed(13), "The letter keys, comma, full stop, dash and space.");
    EXPECT_EQ(edit.Trimmed(14), "When you have finished, press the enter key");
    EXPECT_EQ(edit.Trimmed(5), "");  // the browser's screen is gone
    // Nothing freed yet: a name has its own bytes only.
    EXPECT_EQ(edit.Trimmed(8), std::string(9, ' ') + "0 letters free");
    EXPECT_EQ(s.host.At("field").Trimmed(10), std::string(9, ' ') + c.field + "\xDB");
    EXPECT_EQ(s.host.At("question").Trimmed(17),
              " Are you sure you want to change this item? (Y/N)");

    if (!c.written) {
      EXPECT_TRUE(Unexpected(s, s.Bytes(), {}).empty());
    } else {
      ExpectList(s, Facts(), c.item, c.name, c.freed);
    }
  }
}

// MARBLE renamed to CAT: BLUE STONE follows CAT's 0x50, and the last name
// (HM07) ends three bytes early, three 0x50 behind it.
TEST(ItemEditorTest, AShorterNameMovesTheLaterNamesUp) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("3").Key(keys::kSpace).Type("\b\b\b\b\b\bCAT").Key(keys::kEnter).Key("Y");
  ASSERT_TRUE(RunToQuit(s));
  const Bytes now = s.Bytes();
  EXPECT_EQ(Slice(now, kItemOne, 15), (Bytes{0x82, 0x80, 0x93, 0x50, 0x81, 0x8B, 0x94, 0x84, 0x7F,
                                             0x92, 0x93, 0x8E, 0x8D, 0x84, 0x50}));
  ASSERT_EQ(Facts().item_names_end, 0x1B08DEu);
  EXPECT_EQ(Slice(now, 0x1B08D6, 9), (Bytes{0x87, 0x8C, 0xF6, 0xFD, 0x50, 0x50, 0x50, 0x50, 0x8B}));
  EXPECT_TRUE(Unexpected(s, now, {{kItemOne, 0x1B08DD}}).empty());
}

// ULTRA BALL shortened to ULTRABALL must be able to become ULTRA BALL again:
// BLUE STONE shortened by two letters, then typed back in a second visit,
// gives the very bytes the file had.
TEST(ItemEditorTest, AShortenedNameCanBeTypedBackToItsOldName) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("3").Key(keys::kRight).Key(keys::kSpace).Mark("first edit");
  s.host.Key(keys::kBackspace).Key(keys::kBackspace).Key(keys::kEnter).Key("Y");
  s.host.Mark("shortened").Key("3").Key(keys::kRight).Key(keys::kSpace).Mark("second edit");
  s.host.Type("NE").Mark("field").Key(keys::kEnter).Key("Y");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("first edit").Trimmed(8), std::string(9, ' ') + "0 letters free");
  EXPECT_EQ(s.host.At("second edit").Trimmed(8), std::string(9, ' ') + "2 letters free");
  EXPECT_EQ(s.host.At("field").Trimmed(10), std::string(9, ' ') + "BLUE STONE\xDB");
  // Every byte as it was, the credit patch aside.
  EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
  EXPECT_EQ(Slice(s.Bytes(), kItemOne, 0x8DE), Slice(s.original(), kItemOne, 0x8DE));
}

// MARBLE shortened first (to CAT, or MARBL), then BLUE STONE lengthened:
// the later names move down into the bytes it takes, and the last name
// (HM07) ends as many bytes later. Never more than 12 letters.
TEST(ItemEditorTest, ALongerNameTakesTheBytesShorterNamesGaveUp) {
  struct Case {
    const char* what;
    int removed;  // from MARBLE
    std::string typed;
    std::string free_row;  // row 8 when BLUE STONE's edit begins
    Bytes start;           // from item 1 to GOLD STONE's 0x50
    Bytes end;             // 0x1B08D2 to 0x1B08DE: HM06, HM07, then the list's end
  };
  const std::vector<Case> cases{
      {"one letter more",
       6,
       "S",
       "2 letters free",
       {0x82, 0x80, 0x93, 0x50, 0x81, 0x8B, 0x94, 0x84, 0x7F, 0x92, 0x93, 0x8E, 0x8D, 0x84,
        0x92, 0x50, 0x86, 0x8E, 0x8B, 0x83, 0x7F, 0x92, 0x93, 0x8E, 0x8D, 0x84, 0x50},
       {0x87, 0x8C, 0xF6, 0xFC, 0x50, 0x87, 0x8C, 0xF6, 0xFD, 0x50, 0x50, 0x50, 0x8B}},
      {"twelve at most",
       6,
       "SSS",
       "2 letters free",
       {0x82, 0x80, 0x93, 0x50, 0x81, 0x8B, 0x94, 0x84, 0x7F, 0x92, 0x93, 0x8E, 0x8D, 0x84,
        0x92, 0x92, 0x50, 0x86, 0x8E, 0x8B, 0x83, 0x7F, 0x92, 0x93, 0x8E, 0x8D, 0x84, 0x50},
       {0x50, 0x87, 0x8C, 0xF6, 0xFC, 0x50, 0x87, 0x8C, 0xF6, 0xFD, 0x50, 0x50, 0x8B}},
      {"no more than was freed",
       1,
       "SS",
       "1 letter free",
       {0x8C, 0x80, 0x91, 0x81, 0x8B, 0x50, 0x81, 0x8B, 0x94, 0x84, 0x7F, 0x92, 0x93, 0x8E, 0x8D,
        0x84, 0x92, 0x50, 0x86, 0x8E, 0x8B, 0x83, 0x7F, 0x92, 0x93, 0x8E, 0x8D, 0x84, 0x50},
       {0xFB, 0x50, 0x87, 0x8C, 0xF6, 0xFC, 0x50, 0x87, 0x8C, 0xF6, 0xFD, 0x50, 0x8B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key("3").Key(keys::kSpace);
    for (int i = 0; i < c.removed; ++i) s.host.Key(keys::kBackspace);
    if (c.removed == 6) s.host.Type("CAT");
    s.host.Key(keys::kEnter).Key("Y");
    s.host.Key("3").Key(keys::kRight).Key(keys::kSpace).Mark("edit").Type(c.typed);
    s.host.Key(keys::kEnter).Key("Y");
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("edit").Trimmed(8), std::string(9, ' ') + c.free_row);
    const Bytes now = s.Bytes();
    EXPECT_EQ(Slice(now, kItemOne, c.start.size()), c.start);
    ASSERT_EQ(Facts().item_names_end, 0x1B08DEu);
    EXPECT_EQ(Slice(now, 0x1B08D2, 13), c.end);
    EXPECT_EQ(s.UnexpectedChanges({{kItemOne, 0x1B08DD}}), std::vector<std::size_t>{});
  }
}

// Esc and Q (either case) leave the browser for the main menu, from any
// item, writing nothing; the help says so.
TEST(ItemEditorTest, EscAndQLeaveTheBrowserForTheMenu) {
  for (const std::string& way_out : {keys::kEsc, std::string("Q"), std::string("q")}) {
    SCOPED_TRACE(way_out);
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key("3").Key(keys::kRight).Key(keys::kRight).Mark("browser").Key(way_out);
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("browser").Trimmed(5), std::string(29, ' ') + "GOLD STONE");
    EXPECT_EQ(s.host.At("browser").Trimmed(12), "Press Esc or Q to go back to the menu");
    EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
  }
}

// A name left padded with 0x4E (as older versions of this program wrote
// them): the filler counts towards the budget and is won back, but never
// past 12 characters, the most the game copies.
TEST(ItemEditorTest, OldFillerIsWonBackUpToTwelveCharacters) {
  struct Case {
    const char* what;
    Bytes first;   // item 1's stored bytes
    Bytes second;  // item 2's, so that both together keep their length
    std::string typed;
    std::string field;  // the edit field before Enter
    Bytes name;         // item 1 afterwards
    std::size_t freed;
    std::string free_row;  // row 8 as the edit begins
  };
  const Bytes cat_filled = {0x82, 0x80, 0x93, 0x4E, 0x4E, 0x4E};
  Bytes cat_long = {0x82, 0x80, 0x93};
  cat_long.resize(13, 0x4E);
  const std::vector<Case> cases{
      {"three bytes of filler", cat_filled, GameText("BLUE STONE"), "TLEX", "CATTLE",
       GameText("CATTLE"), 0, "3 letters free"},
      {"nothing typed", cat_filled, GameText("BLUE STONE"), "", "CAT", GameText("CAT"), 3,
       "3 letters free"},
      {"ten bytes of filler", cat_long, GameText("RED"), "ABCDEFGHIJKL", "CATABCDEFGHI",
       GameText("CATABCDEFGHI"), 1, "9 letters free"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = fixture::BuildSyntheticRom();
    const Bytes two = Cat(Cat(Cat(c.first, {0x50}), c.second), {0x50});
    ASSERT_EQ(two.size(), Facts().item_names[3] - kItemOne);
    std::copy(two.begin(), two.end(), image.begin() + static_cast<std::ptrdiff_t>(kItemOne));
    Scenario s(image);
    s.host.Key("3").Idle(1).Mark("browser").Key(keys::kSpace).Mark("edit");
    s.host.Type(c.typed).Mark("field");
    s.host.Key(keys::kEnter).Key("Y");
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("browser").Trimmed(5), std::string(29, ' ') + "CAT");
    EXPECT_EQ(s.host.At("edit").Trimmed(8), std::string(9, ' ') + c.free_row);
    EXPECT_EQ(s.host.At("field").Trimmed(10), std::string(9, ' ') + c.field + "\xDB");
    const Bytes now = s.Bytes();
    const GameList list = CountNames(now, kItemOne);
    EXPECT_EQ(list.names[1], c.name);
    EXPECT_EQ(list.names[2], c.second);
    for (int k = 3; k <= fixture::kItemNameCount; ++k)
      ASSERT_EQ(list.names[static_cast<std::size_t>(k)],
                Facts().item_name_bytes[static_cast<std::size_t>(k)])
          << k;
    EXPECT_EQ(list.end + c.freed, Facts().item_names_end);
    EXPECT_EQ(Slice(now, list.end, c.freed), Bytes(c.freed, 0x50));
    EXPECT_TRUE(OutsideRanges(DiffOffsets(image, now),
                              {kCreditPatchRange, {kItemOne, Facts().item_names_end - 1}})
                    .empty());
  }
}

TEST(ItemEditorTest, ACodeShownAsTwoCharactersNeverLetsTheNameOutgrowItsBytes) {
  // Item 3 ("GOLD STONE", ten bytes) with its blank replaced by 0x51, which
  // shows as two line ends: eleven characters over ten bytes.
  Bytes image = fixture::BuildSyntheticRom();
  const std::size_t at = Facts().item_names[3];
  ASSERT_EQ(Facts().item_name_bytes[3], GameText("GOLD STONE"));
  image[at + 4] = 0x51;
  struct Case {
    std::vector<std::string> keys;
    Bytes name;
    std::size_t freed;
  };
  // The budget counts codes: 0x51 is one while both its characters stay.
  const std::vector<Case> cases{
      {Keys(0, "X"), {0x86, 0x8E, 0x8B, 0x83, 0x51, 0x92, 0x93, 0x8E, 0x8D, 0x84}, 0},
      {Keys(1, "XY"), {0x86, 0x8E, 0x8B, 0x83, 0x51, 0x92, 0x93, 0x8E, 0x8D, 0x97}, 0},
      {Keys(6, "ABCD"), {0x86, 0x8E, 0x8B, 0x83, 0x55, 0x80, 0x81, 0x82, 0x83}, 1},
  };
  for (const Case& c : cases) {
    Scenario s(image);
    s.host.Key("3").Key(keys::kRight).Key(keys::kRight).Key(keys::kSpace);
    for (const std::string& key : c.keys) s.host.Key(key);
    s.host.Key(keys::kEnter).Key("Y");
    ASSERT_TRUE(RunToQuit(s));
    const Bytes now = s.Bytes();
    const GameList list = CountNames(now, kItemOne);
    EXPECT_EQ(list.names[3], c.name);
    for (int k = 4; k <= fixture::kItemNameCount; ++k)
      ASSERT_EQ(list.names[static_cast<std::size_t>(k)],
                Facts().item_name_bytes[static_cast<std::size_t>(k)])
          << k;
    EXPECT_EQ(list.end + c.freed, Facts().item_names_end);
    EXPECT_TRUE(OutsideRanges(DiffOffsets(image, now),
                              {kCreditPatchRange, {at, Facts().item_names_end - 1}})
                    .empty());
  }
}

TEST(ItemEditorTest, WhatIsLeftOfARemovedCodeNeverTakesTheNameOverItsBytes) {
  // Item 1 as "MARBL" and POKe: six bytes shown as nine characters. Removing
  // the e acute leaves "MARBLPOK", eight codes: the field is cut to six.
  Bytes image = fixture::BuildSyntheticRom();
  image[Facts().item_names[1] + 5] = 0x54;
  Scenario s(image);
  s.host.Key("3").Idle(1).Mark("browser").Key(keys::kSpace).Mark("edit");
  s.host.Key(keys::kBackspace).Mark("removed").Key("Q").Mark("typed").Key(keys::kEnter).Key("Y");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("browser").Trimmed(5), std::string(29, ' ') + "MARBLPOK\x82");
  EXPECT_EQ(s.host.At("edit").Trimmed(10), std::string(9, ' ') + "MARBLPOK\x82\xDB");
  EXPECT_EQ(s.host.At("removed").Trimmed(10), std::string(9, ' ') + "MARBLP\xDB");
  EXPECT_EQ(s.host.At("typed").Trimmed(10), std::string(9, ' ') + "MARBLP\xDB");
  const GameList list = CountNames(s.Bytes(), kItemOne);
  EXPECT_EQ(list.names[1], GameText("MARBLP"));
  EXPECT_EQ(list.names[2], Facts().item_name_bytes[2]);
}

// The game's own case: ESCAPE ROPE renamed ROPE on Gold's and Crystal's
// lists (Crystal's is followed by code). The browser, which finds names by
// counting too, shows the new name and the next one in their new places.
class ItemListLayoutTest : public ::testing::TestWithParam<fixture::Layout> {};

TEST_P(ItemListLayoutTest, EscapeRopeBecomesRope) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts(GetParam());
  ASSERT_EQ(facts.item_name_bytes[19], GameText("ESCAPE ROPE"));
  Scenario s(fixture::BuildSyntheticRom({.layout = GetParam()}));
  s.host.Key("3");
  for (int i = 1; i < 19; ++i) s.host.Key(keys::kRight);
  s.host.Key(keys::kSpace);
  for (int i = 0; i < 11; ++i) s.host.Key(keys::kBackspace);
  s.host.Type("ROPE").Key(keys::kEnter).Key("Y").Key("3");
  for (int i = 1; i < 19; ++i) s.host.Key(keys::kRight);
  s.host.Idle(1)
      .Mark("19")
      .Key(keys::kRight)
      .Idle(1)
      .Mark("20")
      .Key(keys::kSpace)
      .Key(keys::kEnter)
      .Key("N");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("19").Trimmed(5), std::string(29, ' ') + "ROPE");
  EXPECT_EQ(s.host.At("20").Trimmed(5), std::string(29, ' ') + "DUSK SEED");
  ExpectList(s, facts, 19, GameText("ROPE"), 7);
}

INSTANTIATE_TEST_SUITE_P(GoldAndCrystal, ItemListLayoutTest,
                         ::testing::Values(fixture::Layout::kGold, fixture::Layout::kCrystal));

// The answer's echo and "done!", which the main menu wipes at once, seen with
// the editor alone.
TEST(ItemEditorTest, TheAnswerIsEchoedAndYesSaysDone) {
  for (const char* answer : {"y", "n"}) {
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key(keys::kSpace).Key(keys::kEnter).Key(answer);
    ASSERT_TRUE(RunEditorAlone(s, ItemEditor));
    const bool yes = answer[0] == 'y';
    EXPECT_EQ(s.Screen().Trimmed(17),
              std::string(" Are you sure you want to change this item? (Y/N)") + (yes ? "Y" : "N"));
    EXPECT_EQ(s.Screen().Trimmed(18), yes ? "done!" : "");
  }
}

}  // namespace
}  // namespace gsedit::testing
