#include "editors/evolution_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace gsedit::evolution {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::kEvolutionOffset;     // Pokemon 1's evolution list
using fixture::kItemNamesOffset;     // item 1's name
using fixture::kPokemonNamesOffset;  // Pokemon 1's name record
using testing::DiffOffsets;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr std::size_t kImageSize = 0x200000;
constexpr std::uint8_t kNameEnd = 0x50;

// The images are laid out as Gold's.
RomLayout Gold() { return KnownLayout(GameVersion::kGold); }

// Game codes of capital letters.
std::uint8_t Letter(char c) { return static_cast<std::uint8_t>(0x80 + (c - 'A')); }

Bytes Encode(const std::string& text) {
  Bytes out;
  for (char c : text) out.push_back(Letter(c));
  return out;
}

// An image with the given evolution lists (the rest empty), a level-up list of
// non-zero bytes for every Pokemon, names "MON" + one letter and 256 item
// names "ITEM" + two letters.
Bytes BuildImage(const std::map<int, Bytes>& evolutions) {
  Bytes image(kImageSize, 0);
  std::size_t p = kEvolutionOffset;
  for (int k = 1; k <= kPokemonCount; ++k) {
    auto it = evolutions.find(k);
    if (it != evolutions.end()) {
      for (std::uint8_t b : it->second) image[p++] = b;
    }
    image[p++] = 0;
    for (std::uint8_t b : Bytes{1, 0x21, 7, static_cast<std::uint8_t>(k)}) image[p++] = b;
    image[p++] = 0;
  }
  for (int k = 1; k <= kPokemonCount; ++k) {
    Bytes name = Encode(std::string("MON") + static_cast<char>('A' + k % 26));
    name.resize(kNameLength, kNameEnd);
    std::copy(name.begin(), name.end(), image.begin() + kPokemonNamesOffset + 10 * (k - 1));
  }
  p = kItemNamesOffset;
  for (int i = 1; i <= 256; ++i) {
    for (std::uint8_t b : Encode(std::string("ITEM") + static_cast<char>('A' + i / 26) +
                                 static_cast<char>('A' + i % 26))) {
      image[p++] = b;
    }
    image[p++] = kNameEnd;
  }
  return image;
}

// A ROM file on disk for one test.
struct RomOnDisk {
  explicit RomOnDisk(const Bytes& image) : path(dir.File("rom.gbc")) {
    WriteFileBytes(path, image);
    rom.Open(path);
  }
  Bytes Now() const { return ReadFileBytes(path); }

  TempDir dir;
  std::string path;
  RomFile rom;
};

Bytes RowPrefix(const EvolutionData& data, int k, int count) {
  Bytes out;
  for (int e = 1; e <= count; ++e) out.push_back(static_cast<std::uint8_t>(data.table[k].Entry(e)));
  return out;
}

Bytes LongList() {
  Bytes list;
  for (int r = 0; r < 11; ++r) {
    for (std::uint8_t b :
         Bytes{1, static_cast<std::uint8_t>(10 + r), static_cast<std::uint8_t>(20 + r)}) {
      list.push_back(b);
    }
  }
  return list;  // 33 bytes
}

TEST(EvolutionLoad, TakesOnlyEvolutionBytesAndKeepsEachPokemonsRow) {
  const Bytes special{5, 10, 2, 237, 5, 10, 1, 106, 5, 10, 3, 107};
  RomOnDisk file(BuildImage({{1, {1, 16, 2}},
                             {3, {2, 8, 4, 3, 255, 5}},
                             {236, special},
                             {133, LongList()},
                             {251, {4, 3, 1}}}));
  EvolutionData data;
  LoadEvolutionTable(file.rom, data, Gold());

  EXPECT_EQ(RowPrefix(data, 1, 4), (Bytes{1, 16, 2, 0}));
  EXPECT_EQ(RowPrefix(data, 2, 30), Bytes(30, 0));  // no evolutions; level-up bytes not taken
  EXPECT_EQ(RowPrefix(data, 3, 7), (Bytes{2, 8, 4, 3, 255, 5, 0}));
  EXPECT_EQ(RowPrefix(data, 236, 13), (Bytes{5, 10, 2, 237, 5, 10, 1, 106, 5, 10, 3, 107, 0}));
  EXPECT_EQ(RowPrefix(data, 251, 4), (Bytes{4, 3, 1, 0}));
  // A list longer than the row is held whole.
  Bytes long_row = LongList();
  long_row.push_back(0);
  EXPECT_EQ(RowPrefix(data, 133, 34), long_row);

  const EvolutionSlot slot = data.Slot(3, 2);
  EXPECT_EQ(slot.type, 3);
  EXPECT_EQ(slot.parameter, 255);
  EXPECT_EQ(slot.target, 5);
  EXPECT_EQ(data.Slot(3, 3).type, 0);
}

TEST(EvolutionLoad, NamesFollowTheDisplayRule) {
  Bytes image = BuildImage({});
  // Pokemon 1: a 0x50 between letters vanishes; Pokemon 2: ten letters, no end.
  const Bytes first{Letter('A'), Letter('B'), 0x50, Letter('C'), 0xE0,
                    0xEF,        0x7F,        0xF8, 0x50,        0x50};
  std::copy(first.begin(), first.end(), image.begin() + kPokemonNamesOffset);
  const Bytes second = Encode("ABCDEFGHIJ");
  std::copy(second.begin(), second.end(), image.begin() + kPokemonNamesOffset + 10);
  // Item 1 is two letters and its 0x50; item 2 starts right after it.
  Bytes items{Letter('O'), Letter('K'), 0x50, 0xE3};
  for (std::uint8_t b : Encode("XABCDEFGH")) items.push_back(b);
  items.push_back(0x50);  // as long as the two names it replaces
  std::copy(items.begin(), items.end(), image.begin() + kItemNamesOffset);
  RomOnDisk file(image);
  EvolutionData data;
  LoadPokemonNames(file.rom, data, Gold());
  LoadItemNames(file.rom, data, Gold());

  EXPECT_EQ(data.PokemonName(1), "ABC'\x0B 2");
  EXPECT_EQ(data.PokemonName(2), "ABCDEFGHIJ");
  EXPECT_EQ(data.PokemonName(251), "MONR");
  for (int none : {0, 252, 255}) EXPECT_EQ(data.PokemonName(none), "") << none;

  EXPECT_EQ(data.ItemName(1), "OK");
  EXPECT_EQ(data.ItemName(2), "-XABCDEFGH");
  // Item i of the built list is name i (the first two were replaced above).
  EXPECT_EQ(data.ItemName(3), "ITEMAD");
  EXPECT_EQ(data.ItemName(191), "ITEMHJ");
  EXPECT_EQ(data.ItemName(0), "");
  for (int unloaded : {192, 200, 254}) EXPECT_EQ(data.ItemName(unloaded), "?") << unloaded;
}

TEST(EvolutionSave, WritesBackEveryListInPlace) {
  const Bytes image = BuildImage({{1, {1, 16, 2}}, {133, LongList()}, {236, {5, 10, 2, 237}}});
  RomOnDisk file(image);
  EvolutionData data;
  LoadEvolutionData(file.rom, data, Gold());
  SaveEvolutionTable(file.rom, data);
  EXPECT_TRUE(DiffOffsets(image, file.Now()).empty())
      << "an unchanged table rewrites the same bytes";

  data.SetSlotType(1, 1, 4);
  data.SetSlotParameter(1, 1, 2);
  data.SetSlotTarget(1, 1, 200);
  data.table[133].SetEntry(33, 99);  // past the shown slots
  SaveEvolutionTable(file.rom, data);
  const Bytes now = file.Now();
  // Pokemon 1's list is 01 10 02 at the region's start; Pokemon 133's list
  // begins after 132 empty evolution lists and 132 six-byte level-up lists.
  const std::size_t list133 = kEvolutionOffset + 4 + 5 + 131 * 6;
  EXPECT_EQ(DiffOffsets(image, now),
            (std::vector<std::size_t>{kEvolutionOffset, kEvolutionOffset + 1, kEvolutionOffset + 2,
                                      list133 + 32}));
  EXPECT_EQ(now[kEvolutionOffset], 4);
  EXPECT_EQ(now[kEvolutionOffset + 1], 2);
  EXPECT_EQ(now[kEvolutionOffset + 2], 200);
  EXPECT_EQ(now[list133 + 32], 99);
  EXPECT_EQ(now[list133 + 33], 0);
}

// Files that end inside the data: the loads stop at the end and the save
// writes only bytes that are there.
TEST(EvolutionShortFile, LoadsWhatIsThereAndWritesNothingPastTheEnd) {
  const Bytes full = BuildImage({{1, {1, 16, 2}}, {2, {2, 8, 3}}, {5, {3, 255, 6}}});
  struct Case {
    std::size_t size;
    Bytes row1;
    Bytes row2;
  };
  const Case cases[] = {
      {0x1000, {0, 0, 0}, {0, 0, 0}},                 // before the region
      {kEvolutionOffset + 2, {1, 16, 0}, {0, 0, 0}},  // inside the first list
      {kEvolutionOffset + 12, {1, 16, 2}, {2, 8, 3}},
      {kItemNamesOffset + 14, {1, 16, 2}, {2, 8, 3}},  // inside the item names
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const Bytes image(full.begin(), full.begin() + static_cast<long>(c.size));
    RomOnDisk file(image);
    EvolutionData data;
    LoadEvolutionData(file.rom, data, Gold());
    EXPECT_EQ(RowPrefix(data, 1, 3), c.row1);
    EXPECT_EQ(RowPrefix(data, 2, 3), c.row2);
    EXPECT_EQ(data.PokemonName(1), "");
    data.SetSlotTarget(1, 1, 9);
    data.SetSlotTarget(5, 1, 9);
    SaveEvolutionTable(file.rom, data);
    const Bytes now = file.Now();
    EXPECT_EQ(now.size(), c.size);
    std::vector<std::size_t> expected;
    if (c.size > kEvolutionOffset + 2) expected.push_back(kEvolutionOffset + 2);
    if (c.size > kItemNamesOffset) expected.push_back(kEvolutionOffset + 32);
    EXPECT_EQ(DiffOffsets(image, now), expected);
  }
  // Two item names end before the file does, the third is cut off.
  const Bytes image(full.begin(), full.begin() + static_cast<long>(kItemNamesOffset + 20));
  RomOnDisk file(image);
  EvolutionData data;
  LoadItemNames(file.rom, data, Gold());
  EXPECT_EQ(data.ItemName(2), "ITEMAC");
  EXPECT_EQ(data.ItemName(3), "");
}

}  // namespace
}  // namespace gsedit::evolution
