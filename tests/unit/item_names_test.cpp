/*
 * Checks how an edited item name is fitted back into a packed list of names that each end in 0x50.
 * Hand-made lists go through the functions that rebuild the bytes, limit a name's length and give
 * the list's end, and all three must count the same free bytes. The last test instead reads a list
 * from a ROM image written to disk, which shows where that free count comes from.
 */
#include "rom/tables/item_names.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scenario.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Three names from offset 0x100, the last one possibly cut by the file's end,
// and `free` bytes of 0x50 after the last one.
ItemList Names(bool last_ended = true, long long free = 0) {
  // The offsets leave no gaps: each name starts right after the 0x50 of the one before, so 0x100
  // plus three codes and a 0x50 gives 0x104.
  return {{{0x100, {0x81, 0x82, 0x83}, true},  // BCD
           {0x104, {0x84, 0x85}, true},        // EF
           {0x107, {0x86}, last_ended}},       // G
          free};
}

// The expected bytes start at the edited name and run to the list's end, so their number depends
// on the item and the free bytes, not on the new codes. Item 2 with two free bytes gives 0x10B -
// 0x104 = 7 bytes, whether its name is cut or emptied.
TEST(ItemNamesTest, TheListFromANameKeepsItsLengthAndCount) {
  struct Case {
    const char* what;
    ItemList list;
    int item;
    Bytes codes;
    Bytes bytes;
  };
  const Case cases[] = {
      {"shorter: later names move up, 0x50 fills the end",
       Names(),
       1,
       {0x8A},
       {0x8A, 0x50, 0x84, 0x85, 0x50, 0x86, 0x50, 0x50, 0x50}},
      {"as long", Names(), 2, {0x8A, 0x8B}, {0x8A, 0x8B, 0x50, 0x86, 0x50}},
      {"longer is cut to the old bytes",
       Names(),
       2,
       {0x8A, 0x8B, 0x8C},
       {0x8A, 0x8B, 0x50, 0x86, 0x50}},
      {"no 0x4E",
       Names(),
       1,
       {0x4E, 0x8A, 0x4E},
       {0x8A, 0x50, 0x84, 0x85, 0x50, 0x86, 0x50, 0x50, 0x50}},
      {"the file ends inside the last name", Names(false), 2, {0x8A}, {0x8A, 0x50, 0x86, 0x50}},
      {"longer takes the freed bytes: later names move down",
       Names(true, 2),
       1,
       {0x8A, 0x8B, 0x8C, 0x8D, 0x8E},
       {0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x50, 0x84, 0x85, 0x50, 0x86, 0x50}},
      {"longer than the freed bytes allow is cut",
       Names(true, 2),
       2,
       {0x8A, 0x8B, 0x8C, 0x8D, 0x8E},
       {0x8A, 0x8B, 0x8C, 0x8D, 0x50, 0x86, 0x50}},
      {"the last name grows to the list's end",
       Names(true, 2),
       3,
       {0x8A, 0x8B, 0x8C, 0x8D},
       {0x8A, 0x8B, 0x8C, 0x50}},
      {"shorter with freed bytes behind: the run grows",
       Names(true, 2),
       2,
       {},
       {0x50, 0x86, 0x50, 0x50, 0x50, 0x50, 0x50}},
      {"never more than 12 codes",
       Names(true, 20),
       3,
       Bytes(14, 0x80),
       {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
        0x80, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemListFrom(c.list, c.item, c.codes), c.bytes) << c.what;
  }
}

TEST(ItemNamesTest, ABudgetIsTheNamesBytesAndTheFreedOnesUpToTwelve) {
  struct Case {
    const char* what;
    ItemList list;
    int item;
    std::size_t budget;
  };
  ItemList filled = Names();
  // Only the bytes change, while name 2 stays at 0x104, so the expected 12 comes from the 13
  // stored bytes and not from the distance between offsets.
  filled.names[0].bytes = Bytes(13, 0x4E);
  const Case cases[] = {
      {"nothing freed", Names(), 1, 3},
      {"two freed", Names(true, 2), 2, 4},
      {"twelve at most", Names(true, 20), 3, 12},
      {"old filler counts, twelve at most", filled, 1, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemNameBudget(c.list, c.item), c.budget) << c.what;
  EXPECT_EQ(ItemListEnd(Names()), 0x109);
  EXPECT_EQ(ItemListEnd(Names(true, 2)), 0x10B);
  // A last name without its 0x50 adds no byte for it: 0x107 plus one code is 0x108.
  EXPECT_EQ(ItemListEnd(Names(false)), 0x108);
}

// The list's end as read from a file: the 0x50 run after the last name's own
// 0x50 stops at the first other byte and at the end of the list's bank.
TEST(ItemNamesTest, TheFreedRunEndsAtAnotherByteOrTheBanksEnd) {
  constexpr long long kList = 0x1B0000;  // Gold's item names, in bank 0x6C
  constexpr long long kBankEnd = 0x1B4000;
  struct Case {
    const char* what;
    long long first_name;  // bytes of name 1; names 2 to 256 are empty
    Bytes after;           // the bytes after the last name's 0x50
    long long free;
    long long end;
  };
  // In the bank case, name 1 and the 256 end bytes leave 5 bytes of the bank, so 15 of the 20
  // filler bytes lie beyond it and must not count.
  const Case cases[] = {
      {"another byte", 6, {0x50, 0x50, 0x50, 0x80, 0x50}, 3, kList + 6 + 256 + 3},
      {"no run", 6, {0x00, 0x50}, 0, kList + 6 + 256},
      {"the bank's end", 0x4000 - 256 - 5, Bytes(20, 0x50), 5, kBankEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The image goes on 0x100 bytes past the bank, so the run has to stop at the bank's end and
    // not at the file's.
    Bytes image(static_cast<std::size_t>(kBankEnd + 0x100), 0x00);
    auto at = static_cast<std::size_t>(kList);
    for (long long i = 0; i < c.first_name; ++i) image[at++] = 0x80;
    // The first 0x50 ends name 1, and the other 255 are each an empty name.
    for (int k = 0; k < kItemNameCount; ++k) image[at++] = 0x50;
    for (std::uint8_t b : c.after) image[at++] = b;
    testing::TempDir dir;
    testing::WriteFileBytes(dir.File("rom.gbc"), image);
    RomFile rom;
    rom.Open(dir.File("rom.gbc"));
    const ItemList list = ReadItemList(rom, KnownLayout(GameVersion::kGold));
    // Stops here on a wrong count, since the next check reads the first name.
    ASSERT_EQ(list.names.size(), 256u);
    EXPECT_EQ(list.names[0].bytes.size(), static_cast<std::size_t>(c.first_name));
    EXPECT_EQ(list.free, c.free);
    EXPECT_EQ(ItemListEnd(list), c.end);
  }
}

}  // namespace
}  // namespace gsedit
