// The item name editor on the synthetic image: the browser, the budget of
// the edit field and the block written over the old name.

#include <gtest/gtest.h>

#include "editors/editors.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::GameText;

constexpr std::size_t kItemOne = fixture::kItemNamesOffset;  // item 1's name, "MARBLE" in the synthetic image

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
      .Key("q")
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
TEST(ItemEditorTest, KeysPressedWhileTheBrowserWaitsAllCount) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("3").Idle(1).Key(keys::kRight).Idle(2).Key(keys::kRight).Idle(1).Key(keys::kRight)
      .Idle(3).Key(keys::kRight).Mark("item 5").Idle(1).Key(keys::kLeft).Idle(1).Mark("item 4");
  EXPECT_EQ(s.Run(), -1);  // still browsing when the keys run out
  EXPECT_EQ(s.host.At("item 5").Trimmed(5), std::string(29, ' ') + "\xE7 ORB");
  EXPECT_EQ(s.host.At("item 4").Trimmed(5), std::string(29, ' ') + "IRON STONE");
}

struct ItemCase {
  const char* what;
  int item;
  std::vector<std::string> keys;  // on the edit screen, before Enter
  std::string field;              // row 10 from column 10, before Enter
  char answer;
  Bytes block;  // expected at the name's offset; empty: nothing changes
};

std::vector<std::string> Keys(int backspaces, std::string typed) {
  std::vector<std::string> out(static_cast<std::size_t>(backspaces), keys::kBackspace);
  for (char c : typed) out.emplace_back(1, c);
  return out;
}

TEST(ItemEditorTest, EditsWithinTheOldLength) {
  const std::vector<ItemCase> cases{
      {"six characters take six", 1, Keys(0, "XY"), "MARBLE", 'Y', {}},
      {"two removed, two typed", 1, Keys(2, "XYZ"), "MARBXY", 'y', GameText("MARBXY")},
      {"renamed to three letters",
       1,
       Keys(6, "c-t"),
       "c-t",
       'Y',
       {0xA2, 0xE3, 0xB3, 0x4E, 0x4E, 0x4E}},
      {"every letter removed", 1, Keys(9, ""), "", 'Y', Bytes(6, 0x4E)},
      // Delete, the key the screen names, removes letters as Backspace does.
      {"Delete removes the last letter",
       1,
       {keys::kDelete, keys::kDelete, keys::kBackspace, keys::kDelete, "S", "H"},
       "MASH",
       'Y',
       {0x8C, 0x80, 0x92, 0x87, 0x4E, 0x4E}},
      {"Delete on an empty field", 1, {7, keys::kDelete}, "", 'Y', Bytes(6, 0x4E)},
      {"a typed blank", 1, Keys(3, " ."), "MAR .", 'Y', {0x8C, 0x80, 0x91, 0x7F, 0xE8, 0x4E}},
      {"N writes nothing", 1, Keys(6, "CAT"), "CAT", 'n', {}},
      // Codes without a text of their own stay as stored while untouched.
      {"the apostrophe kept", 82, Keys(4, "HORN"), "MOLE#S HORN", 'Y', GameText("MOLE'S HORN")},
      {"the POKe code kept", 5, Keys(3, "ALL"), "\xE7 ALL", 'Y', {0x54, 0x7F, 0x80, 0x8B, 0x8B}},
      {"digits kept", 57, Keys(0, ""), "PASS ####", 'Y', {}},
      {"a blank kept", 2, Keys(0, ""), "BLUE STONE", 'Y', {}},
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
    EXPECT_EQ(s.host.At("field").Trimmed(10), std::string(9, ' ') + c.field + "\xDB");
    EXPECT_EQ(s.host.At("question").Trimmed(17),
              " Are you sure you want to change this item? (Y/N)");

    const Bytes now = s.Bytes();
    const std::size_t at = Facts().item_names[static_cast<std::size_t>(c.item)];
    const std::size_t length = Facts().item_name_bytes[static_cast<std::size_t>(c.item)].size();
    if (c.block.empty()) {
      EXPECT_TRUE(Unexpected(s, now, {}).empty());
    } else {
      EXPECT_EQ(Slice(now, at, c.block.size()), c.block);
      EXPECT_EQ(now[at + length], 0x50);
      EXPECT_TRUE(Unexpected(s, now, {{at, at + length - 1}}).empty());
    }
  }
}

TEST(ItemEditorTest, ARenamedNameKeepsItsFillAndItsShorterBudget) {
  Scenario first(fixture::BuildSyntheticRom());
  first.host.Key("3").Key(keys::kSpace).Type("\b\b\b\b\b\bCAT").Key(keys::kEnter).Key("Y");
  ASSERT_TRUE(RunToQuit(first));

  Scenario again(first.Bytes());
  again.host.Key("3")
      .Idle(1)
      .Mark("browser")
      .Key(keys::kSpace)
      .Type("SX")
      .Mark("field")
      .Key(keys::kBackspace)
      .Type("LLY")
      .Mark("refilled")
      .Key(keys::kEnter)
      .Key("Y");
  ASSERT_TRUE(RunToQuit(again));
  EXPECT_EQ(again.host.At("browser").Trimmed(5), std::string(29, ' ') + "CAT");
  EXPECT_EQ(again.host.At("field").Trimmed(10), std::string(9, ' ') + "CAT\xDB");
  EXPECT_EQ(again.host.At("refilled").Trimmed(10), std::string(9, ' ') + "CAL\xDB");
  EXPECT_EQ(Slice(again.Bytes(), kItemOne, 7), (Bytes{0x82, 0x80, 0x8B, 0x4E, 0x4E, 0x4E, 0x50}));
}

TEST(ItemEditorTest, ACodeShownAsTwoCharactersNeverLetsTheBlockReachThe0x50) {
  // Item 3 ("GOLD STONE", ten bytes) with its blank replaced by 0x51, which
  // shows as two line ends: eleven characters over ten bytes.
  Bytes image = fixture::BuildSyntheticRom();
  const std::size_t at = Facts().item_names[3];
  ASSERT_EQ(Facts().item_name_bytes[3], GameText("GOLD STONE"));
  image[at + 4] = 0x51;
  struct Case {
    std::vector<std::string> keys;
    Bytes name;
  };
  const std::vector<Case> cases{
      {Keys(0, "X"), {0x86, 0x8E, 0x8B, 0x83, 0x51, 0x92, 0x93, 0x8E, 0x8D, 0x84}},
      {Keys(1, "X"), {0x86, 0x8E, 0x8B, 0x83, 0x51, 0x92, 0x93, 0x8E, 0x8D, 0x4E}},
      {Keys(6, "ABCD"), {0x86, 0x8E, 0x8B, 0x83, 0x55, 0x80, 0x81, 0x82, 0x83, 0x4E}},
  };
  for (const Case& c : cases) {
    Scenario s(image);
    s.host.Key("3").Key(keys::kRight).Key(keys::kRight).Key(keys::kSpace);
    for (const std::string& key : c.keys) s.host.Key(key);
    s.host.Key(keys::kEnter).Key("Y");
    ASSERT_TRUE(RunToQuit(s));
    const Bytes now = s.Bytes();
    EXPECT_EQ(Slice(now, at, 11), [&] {
      Bytes b = c.name;
      b.push_back(0x50);
      return b;
    }());
    EXPECT_TRUE(Unexpected(s, now, {{at, at + 9}}).empty());
  }
}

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
