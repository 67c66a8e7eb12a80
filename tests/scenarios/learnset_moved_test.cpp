// A list moved to the free space after the lists, as hacks often do it:
// Bulbasaur's lists (Pokemon 1) copied behind Celebi's with a changed level
// and one pair more, its pointer changed to the copy, the old copy left
// where it was. The game reads the copy; so do both editors and --diff.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit.h"
#include "flow/rom_diff.h"
#include "learnset_keys.h"
#include "rom/rom_file.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {
namespace {

using fixture::Bytes;

constexpr std::size_t kOldLists = 0x429B3;  // Bulbasaur's lists as built, left behind
constexpr std::size_t kMoved = 0x43CB7;     // one past Celebi's list: the free space
constexpr int kFreeSpaceRow = 22;

Bytes WithBulbasaurMoved() {
  Bytes image = fixture::BuildSyntheticRom();
  const Bytes moved = {0x01, 0x12, 0x02, 0x00,                          // level 18 CINBLIN
                       0x01, 0x21, 0x03, 0x31, 0x06, 0x42, 0x0A, 0x53,  // as before ...
                       0x0F, 0x64, 0x15, 0x75, 0x1C, 0x86, 0x1D, 0x97,
                       0x1F, 0xA8, 0x22, 0xB9, 0x26, 0xCA, 0x28, 0x21,  // ... and 40 TACKLE
                       0x00};
  std::copy(moved.begin(), moved.end(), image.begin() + kMoved);
  const std::size_t pointer = fixture::SyntheticRomFacts().evolution_pointers;
  image[pointer] = 0xB7;  // 10:7CB7
  image[pointer + 1] = 0x7C;
  return image;
}

TEST(MovedListTest, TheLevelUpEditorShowsAndChangesTheListThePointerLeadsTo) {
  Scenario s(WithBulbasaurMoved());
  s.host.Key("5").Idle(1).Mark("shown");
  s.host.Key(keys::kDown).Key(keys::kRight).Mark("changed");  // level 1 -> 2
  s.host.Key(keys::kInsert).Mark("insert").Key(keys::kDelete).Mark("delete");
  s.host.Key(keys::kEsc).Key("Q");
  ASSERT_EQ(s.Run(), kExitOk);

  const Snapshot& shown = s.host.At("shown");
  const std::vector<std::string> pairs = {"-   TACKLE",
                                          "3   BONE SLAM",
                                          "6   QUICK BEAM",
                                          "10  MUD BLAST",
                                          "15  MIND WHIP",
                                          "21  DOUBLE CLAW",
                                          "28  ICE SPIN",
                                          "29  IRON DANCE",
                                          "31  ROCK STORM",
                                          "34  FIRE BIND",
                                          "38  STAR SLASH",
                                          "40  TACKLE",
                                          ""};
  for (std::size_t i = 0; i < pairs.size(); ++i)
    EXPECT_EQ(shown.Trimmed(5 + static_cast<int>(i)), pairs[i]) << "pair " << i + 1;
  EXPECT_EQ(shown.Trimmed(kFreeSpaceRow), "Free space: none (the lists are not packed in order)");
  EXPECT_EQ(s.host.At("changed").Trimmed(5), "2   TACKLE");
  for (const char* mark : {"insert", "delete"}) {
    EXPECT_EQ(s.host.At(mark).Trimmed(kFreeSpaceRow),
              "Free space: none (the lists are not packed in order): the lists cannot be moved")
        << mark;
    EXPECT_EQ(s.host.At(mark).Trimmed(5), "2   TACKLE") << mark;
    EXPECT_EQ(s.host.At(mark).Trimmed(17), "") << mark;
  }
  // The moved list's first level, in place; the old copy untouched.
  EXPECT_EQ(s.UnexpectedChanges({{0x43CBB, 0x43CBB}}), std::vector<std::size_t>{});
  EXPECT_EQ(s.Bytes()[0x43CBB], 0x02);
  EXPECT_EQ(s.Bytes()[kOldLists + 4], 0x01);
}

TEST(MovedListTest, TheEvolutionEditorShowsAndChangesTheListThePointerLeadsTo) {
  Scenario s(WithBulbasaurMoved());
  s.host.Key("7").Mark("shown");
  s.host.Key(keys::kEnter).Key(keys::kEnter).Key(keys::kEnter).Line("20").Mark("changed");
  s.host.Key(keys::kEsc).Key("Q");
  ASSERT_EQ(s.Run(), kExitOk);

  EXPECT_EQ(s.host.At("shown").Trimmed(8), "POKEMON #1 - BRAMBLIN");
  EXPECT_EQ(s.host.At("shown").Trimmed(10), "At level 18 it will evolve into CINBLIN");
  EXPECT_EQ(s.host.At("changed").Trimmed(10), "At level 20 it will evolve into CINBLIN");
  EXPECT_EQ(s.UnexpectedChanges({{0x43CB8, 0x43CB8}}), std::vector<std::size_t>{});
  EXPECT_EQ(s.Bytes()[0x43CB8], 20);
  EXPECT_EQ(s.Bytes()[kOldLists + 1], 16);
}

TEST(MovedListTest, DiffTellsTheChangesOfTheListThePointerLeadsTo) {
  TempDir dir;
  const Bytes old_image = WithBulbasaurMoved();
  Bytes new_image = old_image;
  new_image[0x43CB8] = 20;   // the evolution's level
  new_image[0x43CBB] = 2;    // the first pair's level
  new_image[kOldLists] = 3;  // the copy no pointer leads to: other bytes
  WriteFileBytes(dir.File("old.gbc"), old_image);
  WriteFileBytes(dir.File("new.gbc"), new_image);
  RomFile old_rom, new_rom;
  old_rom.Open(dir.File("old.gbc"), RomAccess::kReadOnly);
  new_rom.Open(dir.File("new.gbc"), RomAccess::kReadOnly);
  EXPECT_EQ(DiffImages(old_rom, new_rom),
            (std::vector<std::string>{
                "BRAMBLIN level-up 1: 1 TACKLE -> 2 TACKLE",
                "BRAMBLIN evolution 1: level 18 CINBLIN -> level 20 CINBLIN",
                "other bytes: 0x429B3 (1 byte)",
            }));
}

}  // namespace
}  // namespace gsedit::testing
