// Longer and shorter level-up lists: Insert and Delete in the level-up attack
// editor, the free space after the lists, and the save that packs every list
// again and rewrites the pointer table. The whole program on the Gold-like and
// Crystal-like images: keys in, screen rows and the file's bytes out.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "core/exit.h"
#include "learnset_keys.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {
namespace {

using fixture::Bytes;
using fixture::Layout;

constexpr std::uint8_t kRed = 0x04;
constexpr int kFreeSpaceRow = 22;
constexpr std::size_t kBankEnd = 0x44000;        // one past bank 0x10, the lists' bank
constexpr std::size_t kBank10Base = 0x3C000;     // offset - address in bank 0x10
constexpr std::size_t kPointerTableBytes = 502;  // 251 two-byte addresses

const char* LayoutName(Layout layout) {
  switch (layout) {
    case Layout::kCrystal:
      return "Crystal";
    case Layout::kShiftedGold:
      return "shifted Gold";
    default:
      return "Gold";
  }
}

int Word(const Bytes& image, std::size_t at) { return image[at] | image[at + 1] << 8; }

// What the game finds for one Pokemon through its pointer.
struct Lists {
  Bytes evolutions;
  Bytes attacks;
  bool operator==(const Lists&) const = default;
};

Bytes UpToZero(const Bytes& image, std::size_t& at) {
  Bytes out;
  while (at < image.size() && image[at] != 0) out.push_back(image[at++]);
  ++at;
  return out;
}

Lists ThroughPointer(const Bytes& image, std::size_t table, int n) {
  std::size_t at = kBank10Base + static_cast<std::size_t>(Word(image, table + 2 * (n - 1)));
  Lists lists;
  lists.evolutions = UpToZero(image, at);
  lists.attacks = UpToZero(image, at);
  return lists;
}

// The walk that counts zero bytes from the first list, as the editor once
// found the lists: element n holds Pokemon n's two lists; `end` is one past
// Pokemon 251's closing zero.
std::vector<Lists> WalkFrom(const Bytes& image, std::size_t first, std::size_t& end) {
  std::vector<Lists> walked(252);
  std::size_t at = first;
  for (int n = 1; n <= 251; ++n) {
    walked[n].evolutions = UpToZero(image, at);
    walked[n].attacks = UpToZero(image, at);
  }
  end = at;
  return walked;
}

Lists AsLoaded(const fixture::RomFacts& facts, int n) {
  return {facts.species[n].evolutions, facts.species[n].learnset_bytes};
}

struct ListsCase {
  Layout layout;
  const char* what;
  std::vector<std::string> keys;               // after "5", on Pokemon 1 with the number selected
  std::vector<std::pair<int, Bytes>> changed;  // Pokemon and its new level-up list
  std::vector<std::pair<int, int>> shifts;     // from this Pokemon on, lists move by so many bytes
  int net;                                     // bytes the lists grew by
};

Bytes Without(Bytes bytes, std::size_t at, std::size_t count) {
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
  return bytes;
}

Bytes With(Bytes bytes, std::size_t at, const Bytes& added) {
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  return bytes;
}

std::vector<std::string> Keys(std::initializer_list<std::pair<std::string, int>> presses) {
  std::vector<std::string> keys;
  for (const auto& [key, times] : presses)
    for (int i = 0; i < times; ++i) keys.push_back(key);
  return keys;
}

std::vector<ListsCase> MovingCases() {
  std::vector<ListsCase> cases;
  for (Layout layout : {Layout::kGold, Layout::kCrystal, Layout::kShiftedGold}) {
    const fixture::RomFacts& facts = fixture::SyntheticRomFacts(layout);
    const Bytes& first = facts.species[1].learnset_bytes;
    const Bytes& p200 = facts.species[200].learnset_bytes;
    const Bytes& p250 = facts.species[250].learnset_bytes;
    const Bytes& p3 = facts.species[3].learnset_bytes;
    // Pokemon 1: a copy of its first pair; Pokemon 200: its second pair gone.
    cases.push_back({layout,
                     "insert on 1, delete on 200",
                     Keys({{keys::kDown, 1},
                           {keys::kInsert, 1},
                           {keys::kUp, 3},
                           {keys::kLeft, 52},
                           {keys::kDown, 3},
                           {keys::kDelete, 1}}),
                     {{1, With(first, 2, {0x01, 0x21})}, {200, Without(p200, 2, 2)}},
                     {{2, 2}, {201, 0}},
                     0});
    // Pokemon 250: its first pair gone; only Pokemon 251's lists move.
    cases.push_back({layout,
                     "delete on 250",
                     Keys({{keys::kLeft, 2}, {keys::kDown, 1}, {keys::kDelete, 1}}),
                     {{250, Without(p250, 0, 2)}},
                     {{251, -2}},
                     -2});
    // A copy of Pokemon 3's seventh pair; Pokemon 201 has no pairs, Insert
    // on the number gives it (1, 1).
    cases.push_back(
        {layout,
         "insert on the empty 201 and on 3",
         Keys({{keys::kRight, 2},
               {keys::kDown, 13},
               {keys::kInsert, 1},
               {keys::kUp, 15},
               {keys::kLeft, 53},
               {keys::kInsert, 1}}),
         {{3, With(p3, 14, Bytes(p3.begin() + 12, p3.begin() + 14))}, {201, {0x01, 0x01}}},
         {{4, 2}, {202, 4}},
         4});
  }
  return cases;
}

// Every list reached through the pointers is the one the edit asked for,
// untouched lists byte for byte at their new places; the old walk from the
// first list still finds all 251 records; the bytes after the last list are
// zeros to the bank's end, and nothing outside the pointer table and the lists'
// bank area changed.
TEST(LongerListsTest, InsertAndDeletePackTheListsAgainAndRewriteThePointers) {
  for (const ListsCase& c : MovingCases()) {
    SCOPED_TRACE(std::string(LayoutName(c.layout)) + ": " + c.what);
    const fixture::RomFacts& facts = fixture::SyntheticRomFacts(c.layout);
    Scenario s(fixture::BuildSyntheticRom({.layout = c.layout}));
    s.host.Key("5");
    for (const std::string& key : c.keys) s.host.Key(key);
    s.host.Key(keys::kEsc).Key("Q");
    ASSERT_EQ(s.Run(), kExitOk);
    const Bytes now = s.Bytes();

    std::vector<Lists> expected(252);
    for (int n = 1; n <= 251; ++n) expected[n] = AsLoaded(facts, n);
    for (const auto& [n, attacks] : c.changed) expected[n].attacks = attacks;
    int shift = 0;
    std::size_t next_shift = 0;
    for (int n = 1; n <= 251; ++n) {
      if (next_shift < c.shifts.size() && c.shifts[next_shift].first == n)
        shift = c.shifts[next_shift++].second;
      SCOPED_TRACE("Pokemon " + std::to_string(n));
      const std::size_t place = facts.species[n].evolution + static_cast<std::size_t>(shift);
      ASSERT_EQ(static_cast<std::size_t>(Word(now, facts.evolution_pointers + 2 * (n - 1))),
                place - kBank10Base);
      ASSERT_EQ(ThroughPointer(now, facts.evolution_pointers, n), expected[n]);
    }
    std::size_t end = 0;
    const std::vector<Lists> walked = WalkFrom(now, facts.evolution_lists, end);
    for (int n = 1; n <= 251; ++n) ASSERT_EQ(walked[n], expected[n]) << "walk, Pokemon " << n;
    EXPECT_EQ(end, facts.evolution_region_end + static_cast<std::size_t>(c.net));
    for (std::size_t at = end; at < kBankEnd; ++at) ASSERT_EQ(now[at], 0) << at;
    EXPECT_EQ(s.UnexpectedChanges(
                  {{facts.evolution_pointers, facts.evolution_pointers + kPointerTableBytes - 1},
                   {facts.evolution_lists, kBankEnd - 1}}),
              std::vector<std::size_t>{});
  }
}

TEST(LongerListsTest, TheScreenShowsTheNewPairSelectedAndTheFreeSpace) {
  struct Case {
    Layout layout;
    std::string loaded, inserted, deleted;
  };
  const std::vector<Case> cases = {
      {Layout::kGold, "Free space: 841 bytes", "Free space: 839 bytes", "Free space: 841 bytes"},
      {Layout::kCrystal, "Free space: 932 bytes", "Free space: 930 bytes", "Free space: 932 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LayoutName(c.layout));
    Scenario s(fixture::BuildSyntheticRom({.layout = c.layout}));
    s.host.Key("5").Idle(1).Mark("loaded");
    s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kDown).Key(keys::kInsert).Mark("inserted");
    s.host.Key(keys::kUp).Key(keys::kDelete).Mark("deleted");
    s.host.Key(keys::kEsc).Key("Q");
    ASSERT_EQ(s.Run(), kExitOk);

    EXPECT_EQ(s.host.At("loaded").Trimmed(kFreeSpaceRow), c.loaded);
    EXPECT_EQ(s.host.At("loaded").Trimmed(kFreeSpaceRow - 1), "");
    // Insert on pair 2's level: its copy follows it, its level selected.
    const Snapshot& inserted = s.host.At("inserted");
    for (int row = 5; row <= 8; ++row) {
      EXPECT_EQ(inserted.Trimmed(row),
                (std::vector<std::string>{"-   TACKLE", "3   BONE SLAM", "3   BONE SLAM",
                                          "6   QUICK BEAM"}[row - 5]));
    }
    EXPECT_EQ(inserted.Trimmed(16), "38  STAR SLASH");
    EXPECT_EQ(inserted.Attr(7, 1), kRed);
    EXPECT_NE(inserted.Attr(6, 1), kRed);
    EXPECT_EQ(inserted.Trimmed(kFreeSpaceRow), c.inserted);
    EXPECT_EQ(inserted.Trimmed(20), "Press Esc to save and quit, Q to quit without saving");
    // Delete on pair 2's attack: the pair after it takes its row and is
    // selected; the list's last row is cleared.
    const Snapshot& deleted = s.host.At("deleted");
    EXPECT_EQ(deleted.Trimmed(6), "3   BONE SLAM");
    EXPECT_EQ(deleted.Trimmed(7), "6   QUICK BEAM");
    EXPECT_EQ(deleted.Trimmed(15), "38  STAR SLASH");
    EXPECT_EQ(deleted.Trimmed(16), "");
    EXPECT_EQ(deleted.Attr(6, 1), kRed);
    EXPECT_EQ(deleted.Trimmed(kFreeSpaceRow), c.deleted);
    // The lists kept their lengths: the file is as it was.
    EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
  }
}

// A Delete saved, then the same pair inserted again on a second visit, gives
// the image back byte for byte.
TEST(LongerListsTest, ADeleteThenAnInsertOfTheSamePairGivesTheImageBack) {
  for (Layout layout : {Layout::kGold, Layout::kCrystal}) {
    SCOPED_TRACE(LayoutName(layout));
    Scenario s(fixture::BuildSyntheticRom({.layout = layout}));
    // Pokemon 250's first pair is (1, 1), what Insert on the number adds.
    s.host.Key("5");
    GoTo(s.host, 250);
    s.host.Key(keys::kDown).Key(keys::kDelete).Mark("deleted").Key(keys::kEsc);
    s.host.Key("5");
    GoTo(s.host, 250);
    s.host.Idle(1).Mark("again").Key(keys::kInsert).Mark("inserted").Key(keys::kEsc).Key("Q");
    ASSERT_EQ(s.Run(), kExitOk);
    EXPECT_EQ(s.host.At("deleted").Trimmed(5), "7   MUD KICK");
    EXPECT_EQ(s.host.At("again").Trimmed(5), "7   MUD KICK");
    EXPECT_EQ(s.host.At("inserted").Trimmed(5), "-   QUICK JAB");
    EXPECT_EQ(s.host.At("inserted").Trimmed(6), "7   MUD KICK");
    EXPECT_EQ(s.host.At("inserted").Attr(5, 1), kRed);
    EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
  }
}

// Pokemon 251's list made longer by `pairs` pairs, eating the zeros after
// it: the last list, so no pointer changes.
Bytes WithLastListLonger(Layout layout, int pairs) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts(layout);
  Bytes image = fixture::BuildSyntheticRom({.layout = layout});
  const std::size_t at = facts.evolution_region_end - 1;
  Bytes added;
  for (int i = 0; i < pairs; ++i) added.insert(added.end(), {99, 5});
  image.insert(image.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  image.erase(image.begin() + static_cast<std::ptrdiff_t>(kBankEnd),
              image.begin() + static_cast<std::ptrdiff_t>(kBankEnd + added.size()));
  return image;
}

Bytes WithOtherDataAtTheBanksEnd(Layout layout) {
  Bytes image = fixture::BuildSyntheticRom({.layout = layout});
  image[kBankEnd - 1] = 0xC9;
  return image;
}

// A list moved by two bytes without its pointer: the pointers lead into the
// middle of the lists.
Bytes WithListsOutOfStep() {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts();
  Bytes image = fixture::BuildSyntheticRom();
  const auto at = static_cast<std::ptrdiff_t>(facts.species[150].learnset);
  image.insert(image.begin() + at, {60, 7});
  image.erase(image.begin() + static_cast<std::ptrdiff_t>(kBankEnd),
              image.begin() + static_cast<std::ptrdiff_t>(kBankEnd + 2));
  return image;
}

// Refused Inserts and Deletes say why on the free space row, leave the
// screen's pairs as they were and write nothing.
TEST(LongerListsTest, RefusedInsertsAndDeletesSayWhyAndChangeNothing) {
  struct Case {
    const char* what;
    Bytes image;
    std::vector<std::string> keys;   // after "5"
    std::string before, after;       // the free space row
    std::vector<std::string> pairs;  // rows 5 on afterwards
    bool written = false;            // an Insert or a Delete before the refused one was saved
  };
  const std::vector<std::string> first_pairs = {"-   TACKLE", "3   BONE SLAM", "6   QUICK BEAM"};
  const std::vector<Case> cases = {
      {"Gold: zeros up to one byte before the bank's end",
       WithOtherDataAtTheBanksEnd(Layout::kGold),
       {keys::kDown, keys::kInsert},
       "Free space: 0 bytes (other data follows the lists)",
       "Free space: 0 bytes (other data follows the lists): no room for another pair",
       first_pairs},
      {"Crystal: zeros up to one byte before the bank's end",
       WithOtherDataAtTheBanksEnd(Layout::kCrystal),
       {keys::kInsert},
       "Free space: 0 bytes (other data follows the lists)",
       "Free space: 0 bytes (other data follows the lists): no room for another pair",
       first_pairs},
      {"Gold: one byte left",
       WithLastListLonger(Layout::kGold, 420),
       {keys::kDown, keys::kInsert},
       "Free space: 1 byte",
       "Free space: 1 byte: no room for another pair",
       first_pairs},
      {"Crystal: no byte left",
       WithLastListLonger(Layout::kCrystal, 466),
       {keys::kDown, keys::kDown, keys::kInsert},
       "Free space: 0 bytes",
       "Free space: 0 bytes: no room for another pair",
       first_pairs},
      {"the pointers lead into the middle of the lists",
       WithListsOutOfStep(),
       {keys::kDown, keys::kDelete},
       "Free space: none (the lists are not packed in order)",
       "Free space: none (the lists are not packed in order): the lists cannot be moved",
       first_pairs},
      {"fifteen pairs",
       fixture::BuildSyntheticRom(),
       Keys({{keys::kLeft, 102}, {keys::kDown, 1}, {keys::kInsert, 1}, {keys::kInsert, 1}}),
       "Free space: 841 bytes",
       "Free space: 839 bytes: a list holds at most 15 pairs",
       {"-   IRON DANCE", "-   IRON DANCE", "5   ROCK STORM"},
       true},
      {"one pair left",
       fixture::BuildSyntheticRom(),
       Keys({{keys::kRight, 200}, {keys::kInsert, 1}, {keys::kDelete, 1}}),
       "Free space: 841 bytes",
       "Free space: 839 bytes: a list keeps at least one pair",
       {"-   QUICK JAB", ""},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s(c.image);
    s.host.Key("5").Idle(1).Mark("before");
    for (const std::string& key : c.keys) s.host.Key(key);
    s.host.Mark("after").Key(keys::kRight).Key(keys::kLeft).Mark("next key");
    s.host.Key(keys::kEsc).Key("Q");
    ASSERT_EQ(s.Run(), kExitOk);
    EXPECT_EQ(s.host.At("before").Trimmed(kFreeSpaceRow), c.before);
    EXPECT_EQ(s.host.At("after").Trimmed(kFreeSpaceRow), c.after);
    for (std::size_t i = 0; i < c.pairs.size(); ++i)
      EXPECT_EQ(s.host.At("after").Trimmed(5 + static_cast<int>(i)), c.pairs[i])
          << "pair " << i + 1;
    // The reason stays until the next key.
    EXPECT_EQ(s.host.At("next key").Trimmed(kFreeSpaceRow).find(':', 12), std::string::npos);
    if (!c.written) {
      EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
    }
  }
}

// Celebi's list (Pokemon 251) without its closing 0x00: 0x05 from there to
// the bank's end, zeros in the next bank.
Bytes WithTheLastListUnended() {
  Bytes image = fixture::BuildSyntheticRom();
  std::fill(image.begin() + 0x43CB6, image.begin() + kBankEnd, 0x05);
  return image;
}

// Such a list is read up to the bank's end and edited in place there; the
// lists are not packed again.
TEST(LongerListsTest, ALastListWithoutItsEndIsReadToTheBanksEnd) {
  Scenario s(WithTheLastListUnended());
  s.host.Key("5").Key(keys::kLeft).Idle(1).Mark("251");
  s.host.Key(keys::kDown).Key(keys::kInsert).Mark("insert").Key(keys::kDelete).Mark("delete");
  s.host.Key(keys::kUp).Key(keys::kUp).Key(keys::kRight).Mark("changed");  // pair 15's attack
  s.host.Key(keys::kEsc).Key("Q");
  ASSERT_EQ(s.Run(), kExitOk);

  const Snapshot& shown = s.host.At("251");
  const std::vector<std::string> pairs = {"-   LEAF PUNCH", "8   BONE SLAM", "9   QUICK BEAM",
                                          "11  MUD BLAST",  "14  MIND WHIP", "18  DOUBLE CLAW"};
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(shown.Trimmed(5 + static_cast<int>(i)), i < pairs.size() ? pairs[i] : "5   MUD JAB")
        << "pair " << i + 1;
  }
  EXPECT_EQ(shown.Trimmed(20), "Press Esc to save and quit, Q to quit without saving");
  EXPECT_EQ(shown.Trimmed(kFreeSpaceRow), "Free space: none (a list has no 0x00 in its bank)");
  for (const char* mark : {"insert", "delete"}) {
    EXPECT_EQ(s.host.At(mark).Trimmed(kFreeSpaceRow),
              "Free space: none (a list has no 0x00 in its bank): the lists cannot be moved")
        << mark;
    EXPECT_EQ(s.host.At(mark).Trimmed(5), "-   LEAF PUNCH") << mark;
  }
  EXPECT_EQ(s.host.At("changed").Trimmed(19), "5   LEAF JAB");
  // Pair 15's attack: byte 30 of the list at 0x43CAA.
  EXPECT_EQ(s.UnexpectedChanges({{0x43CC7, 0x43CC7}}), std::vector<std::size_t>{});
  EXPECT_EQ(s.Bytes()[0x43CC7], 0x06);
}

// Lists that fill their bank to the last byte: the save packs them, Pokemon
// 251's closing 0x00 the bank's last byte.
TEST(LongerListsTest, ListsThatFillTheRoomExactlyAreSaved) {
  Scenario s(WithLastListLonger(Layout::kCrystal, 465));
  s.host.Key("5").Idle(1).Mark("before");
  s.host.Key(keys::kDown).Key(keys::kInsert).Mark("inserted");
  s.host.Key(keys::kEsc).Key("Q");
  ASSERT_EQ(s.Run(), kExitOk);
  EXPECT_EQ(s.host.At("before").Trimmed(kFreeSpaceRow), "Free space: 2 bytes");
  EXPECT_EQ(s.host.At("inserted").Trimmed(kFreeSpaceRow), "Free space: 0 bytes");
  const Bytes now = s.Bytes();
  EXPECT_EQ(Bytes(now.begin() + 0x427AB, now.begin() + 0x427B1),
            (Bytes{0x01, 0x21, 0x01, 0x21, 0x03, 0x31}));
  EXPECT_EQ(Bytes(now.begin() + 0x425B3, now.begin() + 0x425B5), (Bytes{0xC4, 0x67}));
  EXPECT_EQ(Bytes(now.begin() + 0x43FFC, now.begin() + 0x44000), (Bytes{0x05, 0x63, 0x05, 0x00}));
}

// The evolution editor, after the lists moved, shows every Pokemon as it did
// before.
TEST(LongerListsTest, TheEvolutionEditorSeesTheSameListsAfterTheyMoved) {
  for (Layout layout : {Layout::kGold, Layout::kCrystal}) {
    SCOPED_TRACE(LayoutName(layout));
    const Bytes original = fixture::BuildSyntheticRom({.layout = layout});
    Scenario moved(original);
    // Two more pairs for Pokemon 1: every later list moves by four bytes.
    moved.host.Key("5")
        .Key(keys::kDown)
        .Key(keys::kInsert)
        .Key(keys::kInsert)
        .Key(keys::kEsc)
        .Key("Q");
    ASSERT_EQ(moved.Run(), kExitOk);
    ASSERT_NE(moved.UnexpectedChanges(), std::vector<std::size_t>{});

    Scenario before(original), after(moved.Bytes());
    for (Scenario* s : {&before, &after}) {
      s->host.Key("7").Idle(1).Mark("1");
      for (int n = 2; n <= 251; ++n) s->host.Key(keys::kRight).Mark(std::to_string(n));
      s->host.Key(keys::kEsc).Key("Q");
      ASSERT_EQ(s->Run(), kExitOk);
    }
    for (int n = 1; n <= 251; ++n) {
      const Snapshot& was = before.host.At(std::to_string(n));
      const Snapshot& is = after.host.At(std::to_string(n));
      for (int row = 1; row <= 25; ++row)
        ASSERT_EQ(is.Row(row), was.Row(row)) << "Pokemon " << n << ", row " << row;
    }
    EXPECT_EQ(after.UnexpectedChanges(), std::vector<std::size_t>{});
  }
}

}  // namespace
}  // namespace gsedit::testing
