// The evolution and level-up lists' module: the record formats, reading the
// lists through the pointer table or by walking them, measuring their room,
// packing them again, writing changed bytes in place, the bytes they own and
// their --diff lines.

#include "rom/tables/evos_attacks.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/scenario.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::DiffOffsets;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The lists begin right behind the pointer table: 251 entries of two bytes from 0x427BD end at
// 0x429B3, the first byte of Pokemon 1's list.
constexpr long long kLists = fixture::kEvolutionOffset;     // Pokemon 1's evolution list
constexpr long long kBankEnd = fixture::kEvolutionBankEnd;  // the lists' bank ends here
// File offset of Pokemon 1's entry. Pokemon n's two bytes are at PointerTable() + 2 * (n - 1), so
// Pokemon 3's are at 0x427C1 and 0x427C2, the two offsets that the cases below change by number.
std::size_t PointerTable() { return fixture::SyntheticRomFacts().evolution_pointers; }

// ---- The record formats.

TEST(EvolutionRecords, LengthAndFieldsByType) {
  struct Case {
    int type;
    int length;
    std::vector<std::string_view> fields;
  };
  // Only type 5 has a fourth byte, the comparison, which stands before the target. Type 0 is the
  // byte that closes a list, and 6 and 0xFF are types without a record; all three have length 0,
  // so code that steps through a list by this length must treat 0 as a stop or it would not move
  // on.
  const std::vector<Case> cases = {
      {1, 3, {"type", "level", "target"}},
      {2, 3, {"type", "item", "target"}},
      {3, 3, {"type", "held item", "target"}},
      {4, 3, {"type", "time of day", "target"}},
      {5, 4, {"type", "level", "comparison", "target"}},
      {0, 0, {}},
      {6, 0, {}},
      {0xFF, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(EvolutionRecordLength(c.type), c.length);
    std::vector<std::string_view> names;
    for (const Field& field : EvolutionRecordFields(c.type)) names.push_back(field.name);
    EXPECT_EQ(names, c.fields);
  }
}

// ValueNameOf answers with an empty string when a value has no name of its own. That covers values
// outside a field's range, such as time 4 or comparison 0, as well as ordinary ones such as item
// 0x52.
TEST(EvolutionRecords, FieldsNameTheirValues) {
  EXPECT_EQ(ValueNameOf(kEvolutionTypeField, 1), "Level");
  EXPECT_EQ(ValueNameOf(kEvolutionTypeField, 4), "Happy");
  EXPECT_EQ(ValueNameOf(kEvolutionTypeField, 5), "Stats");
  EXPECT_EQ(ValueNameOf(kEvolutionTypeField, 6), "");
  EXPECT_EQ(ValueNameOf(kEvolutionTradeItemField, 0xFF), "none");
  EXPECT_EQ(ValueNameOf(kEvolutionTradeItemField, 0x52), "");
  EXPECT_EQ(ValueNameOf(kEvolutionTimeField, 1), "at any time");
  EXPECT_EQ(ValueNameOf(kEvolutionTimeField, 2), "by day");
  EXPECT_EQ(ValueNameOf(kEvolutionTimeField, 3), "at night");
  EXPECT_EQ(ValueNameOf(kEvolutionTimeField, 4), "");
  EXPECT_EQ(ValueNameOf(kEvolutionComparisonField, 1), "attack > defence");
  EXPECT_EQ(ValueNameOf(kEvolutionComparisonField, 2), "attack < defence");
  EXPECT_EQ(ValueNameOf(kEvolutionComparisonField, 3), "attack = defence");
  EXPECT_EQ(ValueNameOf(kEvolutionComparisonField, 0), "");
  // Both limits belong to the range: times 1 and 3 have names above, while 4 has none.
  const std::vector<std::pair<Field, std::pair<int, int>>> ranges = {
      {kEvolutionLevelField, {1, 100}}, {kEvolutionTargetField, {1, 251}},
      {kEvolutionTimeField, {1, 3}},    {kEvolutionComparisonField, {1, 3}},
      {kLearnsetLevelField, {1, 100}},  {kLearnsetAttackField, {1, 251}},
  };
  for (const auto& [field, range] : ranges) {
    SCOPED_TRACE(field.name);
    EXPECT_EQ(field.width, 1);
    EXPECT_EQ(std::make_pair(field.min, field.max), range);
  }
}

// Splitting loses no bytes: the records put end to end give the list again. A record of an unknown
// type has no known length, so everything from its type byte on stays together, and a record cut
// short is kept as the bytes that are there.
TEST(EvolutionRecords, AListSplitsIntoRecordsByType) {
  struct Case {
    const char* what;
    Bytes list;
    std::vector<Bytes> records;
  };
  const std::vector<Case> cases = {
      {"empty", {}, {}},
      {"level then stats", {1, 16, 2, 5, 10, 2, 237}, {{1, 16, 2}, {5, 10, 2, 237}}},
      {"happiness then trade", {4, 2, 3, 3, 0xFF, 5}, {{4, 2, 3}, {3, 0xFF, 5}}},
      {"unknown type: the rest", {1, 16, 2, 7, 1, 2, 3, 4}, {{1, 16, 2}, {7, 1, 2, 3, 4}}},
      {"cut stats record", {2, 8, 4, 5, 10, 2}, {{2, 8, 4}, {5, 10, 2}}},
      {"cut level record", {1, 16}, {{1, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SplitEvolutionRecords(c.list), c.records);
  }
}

// The parser wants exactly the length of the type: {1, 16, 2} parses, but one byte less or one
// byte more does not. The cut and unknown pieces that SplitEvolutionRecords hands out therefore
// give nullopt here, and a caller has to show them as plain bytes. A record without a comparison
// must equal one whose comparison was left at its default.
TEST(EvolutionRecords, OnlyAWholeRecordOfAKnownTypeParses) {
  struct Case {
    Bytes bytes;
    std::optional<EvolutionRecord> record;
  };
  const std::vector<Case> cases = {
      {{1, 16, 2}, EvolutionRecord{.type = 1, .parameter = 16, .target = 2}},
      {{2, 0x18, 0x1A}, EvolutionRecord{.type = 2, .parameter = 0x18, .target = 0x1A}},
      {{3, 0xFF, 5}, EvolutionRecord{.type = 3, .parameter = 0xFF, .target = 5}},
      {{4, 3, 0xC5}, EvolutionRecord{.type = 4, .parameter = 3, .target = 0xC5}},
      {{5, 20, 3, 237},
       EvolutionRecord{.type = 5, .parameter = 20, .comparison = 3, .target = 237}},
      {{}, std::nullopt},
      {{1, 16}, std::nullopt},
      {{1, 16, 2, 3}, std::nullopt},
      {{5, 20, 3}, std::nullopt},
      {{7, 1, 2}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(ParseEvolutionRecord(c.bytes), c.record);
  }
}

// The attack 0 of a lone last level cannot be mistaken for a stored byte, because a 0x00 in the
// image would have closed the list before it.
TEST(LearnsetPairs, AListSplitsIntoPairs) {
  EXPECT_EQ(SplitLearnsetPairs(Bytes{}), std::vector<LearnsetPair>{});
  EXPECT_EQ(SplitLearnsetPairs(Bytes{1, 0x21, 7, 0x2D}),
            (std::vector<LearnsetPair>{{1, 0x21}, {7, 0x2D}}));
  // An odd last byte is a level without attack.
  EXPECT_EQ(SplitLearnsetPairs(Bytes{5, 0x10, 9}), (std::vector<LearnsetPair>{{5, 0x10}, {9, 0}}));
}

// ---- The lists in a small image: the pointer table, then the lists of
// Pokemon 1 to 251 one after another, zeros to the bank's end.
//   0x429B3  Pokemon 1    01 10 02 00  01 21 07 2D 00
//   0x429BC  Pokemon 2    00  01 03 00
//   0x429C0  Pokemon 3 to 250: 00 00 each
//   0x42BB0  Pokemon 251  05 14 01 6A 00  01 02 00
//   0x42BB8  zeros to 0x44000

struct Lists {
  // Both lists are held without their closing 0x00; SmallImage adds it.
  Bytes evolutions;
  Bytes attacks;
};

// A number that is not in the map stands for a Pokemon with two empty lists, which still takes two
// bytes in the image, one 0x00 for each list.
const std::map<int, Lists>& SmallLists() {
  static const std::map<int, Lists> lists = {
      {1, {{0x01, 0x10, 0x02}, {0x01, 0x21, 0x07, 0x2D}}},
      {2, {{}, {0x01, 0x03}}},
      {251, {{0x05, 0x14, 0x01, 0x6A}, {0x01, 0x02}}},
  };
  return lists;
}

// Builds table and lists in one pass. Each entry is taken from the running offset just before that
// Pokemon's lists are written, so the pointers rise with the numbers and the lists lie without
// gaps. The packing tests need both, since lists in another order measure as kNotPacked.
Bytes SmallImage() {
  Bytes image(static_cast<std::size_t>(kBankEnd), 0);
  auto at = static_cast<std::size_t>(kLists);
  for (int n = 1; n <= 251; ++n) {
    const std::size_t entry = PointerTable() + 2 * static_cast<std::size_t>(n - 1);
    // A pointer holds the address inside the switchable window at 0x4000, low byte first. Offset
    // 0x429B3 becomes 0x429B3 - 0x40000 + 0x4000 = 0x69B3 and is stored as B3 69.
    const std::size_t address = at - 0x40000 + 0x4000;  // in bank 0x10
    image[entry] = static_cast<std::uint8_t>(address & 0xFF);
    image[entry + 1] = static_cast<std::uint8_t>(address >> 8);
    const auto it = SmallLists().find(n);
    const Lists lists = it == SmallLists().end() ? Lists{} : it->second;
    // The evolutions must come first: the pointer leads to them, and the level-up list is found
    // only as what follows their closing 0x00.
    for (const Bytes* part : {&lists.evolutions, &lists.attacks}) {
      for (const std::uint8_t b : *part) image[at++] = b;
      image[at++] = 0x00;
    }
  }
  return image;
}

// Gold's places, the pointer table taken as found through the code.
RomLayout FoundLayout() {
  RomLayout layout = KnownLayout(GameVersion::kGold);
  // This flag alone separates the two ways of reading. KnownLayout gives the same offsets, but
  // without the flag ReadEvosAttacks walks from list to list and does not follow the pointers.
  layout[Table::kEvosAttacksPointers].found = true;
  return layout;
}

struct RomOnDisk {
  explicit RomOnDisk(const Bytes& image, RomAccess access = RomAccess::kReadWrite) {
    WriteFileBytes(path, image);
    rom.Open(path, access);
  }
  // Reads the file again from the disk, so a test sees what was really written and not what rom
  // holds.
  Bytes Now() const { return ReadFileBytes(path); }

  // The order of the members matters: path is made from dir, so dir has to be constructed first,
  // and rom is destroyed before the directory its file lies in.
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  RomFile rom;
};

// The range has to lie inside the image; nothing here checks it.
Bytes At(const Bytes& image, long long offset, std::size_t count) {
  const auto first = image.begin() + static_cast<std::ptrdiff_t>(offset);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(count));
}

// The bytes of a list come without the closing 0x00. Whether there was one is told by ended, which
// is how an empty list (no bytes, ended) differs from one that starts at the end of the file (no
// bytes, not ended).
void ExpectList(const EndedText& list, long long offset, const Bytes& bytes, bool ended) {
  EXPECT_EQ(list.offset, offset);
  EXPECT_EQ(list.bytes, bytes);
  EXPECT_EQ(list.ended, ended);
}

TEST(EvosAttacksRead, ThroughThePointerTableOrByTheWalk) {
  Bytes image = SmallImage();
  // Pokemon 3's pointer leads to Pokemon 1's lists; the walk does not see it.
  image[PointerTable() + 4] = 0xB3;
  image[PointerTable() + 5] = 0x69;
  RomOnDisk file(image);

  const std::vector<EvosAttacksLists> through = ReadEvosAttacks(file.rom, FoundLayout());
  // One slot more than there are Pokemon, so that lists[n] belongs to Pokemon n; the tests leave
  // slot 0 alone.
  ASSERT_EQ(through.size(), 252u);
  ExpectList(through[1].evolutions, 0x429B3, {0x01, 0x10, 0x02}, true);
  ExpectList(through[1].attacks, 0x429B7, {0x01, 0x21, 0x07, 0x2D}, true);
  ExpectList(through[2].evolutions, 0x429BC, {}, true);
  ExpectList(through[2].attacks, 0x429BD, {0x01, 0x03}, true);
  ExpectList(through[3].evolutions, 0x429B3, {0x01, 0x10, 0x02}, true);
  // Each pointer is followed by itself: the changed entry of Pokemon 3 does not move Pokemon 4,
  // whose lists are still found at 0x429C2.
  ExpectList(through[4].evolutions, 0x429C2, {}, true);
  ExpectList(through[251].evolutions, 0x42BB0, {0x05, 0x14, 0x01, 0x6A}, true);
  ExpectList(through[251].attacks, 0x42BB5, {0x01, 0x02}, true);

  const std::vector<EvosAttacksLists> walked =
      ReadEvosAttacks(file.rom, KnownLayout(GameVersion::kGold));
  ASSERT_EQ(walked.size(), 252u);
  // The walk comes to Pokemon 3 behind Pokemon 2's closing 0x00 at 0x429BF, whatever the table
  // says.
  ExpectList(walked[3].evolutions, 0x429C0, {}, true);
  ExpectList(walked[3].attacks, 0x429C1, {}, true);
  ExpectList(walked[251].attacks, 0x42BB5, {0x01, 0x02}, true);
}

TEST(EvosAttacksRead, AListTheFileEndsInsideHoldsWhatThereIs) {
  const Bytes image = SmallImage();
  RomOnDisk file(Bytes(image.begin(), image.begin() + 0x429B9));  // inside Pokemon 1's attacks
  const std::vector<EvosAttacksLists> lists =
      ReadEvosAttacks(file.rom, KnownLayout(GameVersion::kGold));
  ExpectList(lists[1].evolutions, 0x429B3, {0x01, 0x10, 0x02}, true);
  // The list starts at 0x429B7 and the file ends at 0x429B9, so two of its four bytes are left and
  // no 0x00 closes them.
  ExpectList(lists[1].attacks, 0x429B7, {0x01, 0x21}, false);
  // Once the file has ended, the later Pokemon still get their slots, all at the offset where the
  // file stops.
  ExpectList(lists[2].evolutions, 0x429B9, {}, false);
  ExpectList(lists[251].attacks, 0x429B9, {}, false);
}

// Pokemon 251's level-up list without its 0x00 up to the bank's end, zeros
// in the next bank: the list holds the bank's bytes only, through the
// pointers and by the walk, and the lists cannot be packed again.
TEST(EvosAttacksRead, AListEndsAtItsBanksEndAtTheLatest) {
  Bytes image = SmallImage();
  std::fill(image.begin() + 0x42BB7, image.end(), 0x05);
  // The zeros start at 0x44000. A reader that ran on into the next bank would take the first of
  // them for the closing 0x00 and report the list as ended.
  image.resize(0x48000, 0x00);
  RomOnDisk file(image);
  for (const bool found : {true, false}) {
    SCOPED_TRACE(found ? "through the pointers" : "walked");
    const RomLayout layout = found ? FoundLayout() : KnownLayout(GameVersion::kGold);
    const std::vector<EvosAttacksLists> lists = ReadEvosAttacks(file.rom, layout);
    ExpectList(lists[251].evolutions, 0x42BB0, {0x05, 0x14, 0x01, 0x6A}, true);
    EXPECT_EQ(lists[251].attacks.offset, 0x42BB5);
    // 0x44000 - 0x42BB5 = 0x144B bytes, from the list's start to the last byte of the bank.
    EXPECT_EQ(lists[251].attacks.bytes.size(), 0x144Bu);  // up to 0x43FFF
    EXPECT_EQ(At(lists[251].attacks.bytes, 0, 3), (Bytes{0x01, 0x02, 0x05}));
    EXPECT_EQ(lists[251].attacks.bytes.back(), 0x05);
    EXPECT_FALSE(lists[251].attacks.ended);
    const EvosAttacksArea area = MeasureEvosAttacks(file.rom, layout, lists);
    EXPECT_EQ(area.room, ListsRoom::kNotEnded);
    EXPECT_EQ(area.free, 0);
  }
}

TEST(EvosAttacksMeasure, TheRoomAfterTheLists) {
  struct Case {
    const char* what;
    std::map<long long, std::uint8_t> changes;
    long long size;
    bool found;
    EvosAttacksArea area;
  };
  // The free space runs from behind the last closing 0x00 to the bank's end: 0x44000 - 0x42BB8 =
  // 0x1448. It counts only if every byte of it is there and zero; a single other byte, even the
  // bank's last, makes it 0. Lists out of order have no common end, so end is 0 as well.
  const std::vector<Case> cases = {
      {"zeros to the bank's end",
       {},
       kBankEnd,
       true,
       {ListsRoom::kFree, 0x429B3, 0x42BB8, 0x44000, 0x1448}},
      {"the walk's lists, the same table",
       {},
       kBankEnd,
       false,
       {ListsRoom::kFree, 0x429B3, 0x42BB8, 0x44000, 0x1448}},
      {"a byte of other data",
       {{0x43FFF, 0x01}},
       kBankEnd,
       true,
       {ListsRoom::kOtherData, 0x429B3, 0x42BB8, 0x44000, 0}},
      {"the file ends before the bank",
       {},
       0x43000,
       true,
       {ListsRoom::kOtherData, 0x429B3, 0x42BB8, 0x44000, 0}},
      // Pokemon 3's pointer leads to Pokemon 1's lists.
      {"out of order",
       {{0x427C1, 0xB3}, {0x427C2, 0x69}},
       kBankEnd,
       true,
       {ListsRoom::kNotPacked, 0x429B3, 0, 0x44000, 0}},
      // The walk reads Pokemon 3's lists at 0x429C0, the table says 0x429B3.
      {"the table leads elsewhere",
       {{0x427C1, 0xB3}, {0x427C2, 0x69}},
       kBankEnd,
       false,
       {ListsRoom::kNoPointerTable, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = SmallImage();
    for (const auto& [offset, value] : c.changes) image[static_cast<std::size_t>(offset)] = value;
    // The changes go in before the image is cut to size, as the offsets are those of the full
    // bank.
    image.resize(static_cast<std::size_t>(c.size));
    RomOnDisk file(image);
    const RomLayout layout = c.found ? FoundLayout() : KnownLayout(GameVersion::kGold);
    const EvosAttacksArea area =
        MeasureEvosAttacks(file.rom, layout, ReadEvosAttacks(file.rom, layout));
    EXPECT_EQ(area.room, c.area.room);
    EXPECT_EQ(area.first, c.area.first);
    EXPECT_EQ(area.end, c.area.end);
    EXPECT_EQ(area.bank_end, c.area.bank_end);
    EXPECT_EQ(area.free, c.area.free);
  }
  RomOnDisk file(SmallImage());
  RomLayout none = FoundLayout();
  // An offset of -1 means that there is no table. The lists are still read through a good layout,
  // so the answer comes from the measuring alone.
  none[Table::kEvosAttacksPointers].offset = -1;
  EXPECT_EQ(MeasureEvosAttacks(file.rom, none, ReadEvosAttacks(file.rom, FoundLayout())).room,
            ListsRoom::kNoPointerTable);
}

TEST(EvosAttacksPack, ListsMoveAndThePointersFollow) {
  RomOnDisk file(SmallImage());
  const RomLayout layout = FoundLayout();
  std::vector<EvosAttacksLists> lists = ReadEvosAttacks(file.rom, layout);
  const EvosAttacksArea area = MeasureEvosAttacks(file.rom, layout, lists);
  // Two bytes more for Pokemon 2 push everything from Pokemon 3 on up by two, while the lists of
  // Pokemon 1 and 2 keep their starts.
  lists[2].attacks.bytes = {0x01, 0x03, 0x05, 0x09};  // one pair more
  ASSERT_TRUE(WriteEvosAttacks(file.rom, layout, area, lists));
  const Bytes grown = file.Now();
  EXPECT_EQ(At(grown, 0x429B3, 17), (Bytes{0x01, 0x10, 0x02, 0x00, 0x01, 0x21, 0x07, 0x2D, 0x00,
                                           0x00, 0x01, 0x03, 0x05, 0x09, 0x00, 0x00, 0x00}));
  // The first two zeros are now Pokemon 250's lists; Pokemon 251 has moved from 0x42BB0 to
  // 0x42BB2, and two bytes of free space follow its closing 0x00.
  EXPECT_EQ(At(grown, 0x42BB0, 12),
            (Bytes{0x00, 0x00, 0x05, 0x14, 0x01, 0x6A, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00}));
  const auto table = static_cast<long long>(PointerTable());
  EXPECT_EQ(At(grown, table, 6), (Bytes{0xB3, 0x69, 0xBC, 0x69, 0xC2, 0x69}));
  // Pokemon 251's entry is 2 * 250 = 500 bytes into the table, and 0x42BB2 is address 0x6BB2.
  EXPECT_EQ(At(grown, table + 500, 2), (Bytes{0xB2, 0x6B}));

  // Shorter again: the bytes given up become zeros.
  lists = ReadEvosAttacks(file.rom, layout);
  // The area has to be measured anew, because the first write moved the end of the lists from
  // 0x42BB8 to 0x42BBA and took two bytes of the free space.
  const EvosAttacksArea after = MeasureEvosAttacks(file.rom, layout, lists);
  EXPECT_EQ(after.end, 0x42BBA);
  EXPECT_EQ(after.free, 0x1446);
  lists[1].attacks.bytes = {0x01, 0x21};
  lists[2].attacks.bytes = {0x01, 0x03};
  ASSERT_TRUE(WriteEvosAttacks(file.rom, layout, after, lists));
  const Bytes shrunk = file.Now();
  EXPECT_EQ(At(shrunk, 0x429B3, 11),
            (Bytes{0x01, 0x10, 0x02, 0x00, 0x01, 0x21, 0x00, 0x00, 0x01, 0x03, 0x00}));
  // The lists now end at 0x42BB6, and the last four bytes here, up to the earlier end at 0x42BBA,
  // are the ones given up. Were old list bytes left there, the next measuring would take them for
  // other data and report no room.
  EXPECT_EQ(At(shrunk, 0x42BAE, 12),
            (Bytes{0x05, 0x14, 0x01, 0x6A, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(At(shrunk, table, 6), (Bytes{0xB3, 0x69, 0xBA, 0x69, 0xBE, 0x69}));
  EXPECT_EQ(At(shrunk, table + 500, 2), (Bytes{0xAE, 0x6B}));
}

TEST(EvosAttacksPack, RefusedWritesNothing) {
  struct Case {
    const char* what;
    std::map<long long, std::uint8_t> changes;  // to the image
    // Changes the lists after they were read and measured; null leaves them as read, for the case
    // where the image alone is the reason to refuse.
    void (*edit)(std::vector<EvosAttacksLists>&);
  };
  const std::vector<Case> cases = {
      {"no room behind other data",
       {{0x43FFF, 0x01}},
       [](std::vector<EvosAttacksLists>& lists) { lists[2].attacks.bytes.push_back(0x09); }},
      {"not packed in order", {{0x427C1, 0xB3}, {0x427C2, 0x69}}, nullptr},
      {"a zero inside a list",
       {},
       [](std::vector<EvosAttacksLists>& lists) { lists[1].evolutions.bytes[1] = 0x00; }},
      {"not 251 lists", {}, [](std::vector<EvosAttacksLists>& lists) { lists.pop_back(); }},
      {"more than the bank holds",
       {},
       [](std::vector<EvosAttacksLists>& lists) {
         lists[7].attacks.bytes.assign(0x1449, 0x01);  // one byte past the free space
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = SmallImage();
    for (const auto& [offset, value] : c.changes) image[static_cast<std::size_t>(offset)] = value;
    RomOnDisk file(image);
    const RomLayout layout = FoundLayout();
    std::vector<EvosAttacksLists> lists = ReadEvosAttacks(file.rom, layout);
    const EvosAttacksArea area = MeasureEvosAttacks(file.rom, layout, lists);
    if (c.edit != nullptr) c.edit(lists);
    EXPECT_FALSE(WriteEvosAttacks(file.rom, layout, area, lists));
    // The whole file is compared, so a refusal that had already moved a pointer or a first list
    // would show here.
    EXPECT_EQ(file.Now(), image);
  }
  // Exactly the free space fits.
  RomOnDisk file(SmallImage());
  const RomLayout layout = FoundLayout();
  std::vector<EvosAttacksLists> lists = ReadEvosAttacks(file.rom, layout);
  const EvosAttacksArea area = MeasureEvosAttacks(file.rom, layout, lists);
  // Pokemon 7's level-up list was empty, so 0x1448 new bytes move the end from 0x42BB8 to exactly
  // 0x44000. One byte more is the last case refused above.
  lists[7].attacks.bytes.assign(0x1448, 0x01);
  EXPECT_TRUE(WriteEvosAttacks(file.rom, layout, area, lists));
  EXPECT_EQ(file.Now()[0x43FFF], 0x00);  // Pokemon 251's closing 0x00
  EXPECT_EQ(file.Now()[0x43FFE], 0x02);
}

TEST(EvosAttacksInPlace, OnlyChangedBytesInsideTheListsAreWritten) {
  const Bytes image = SmallImage();
  RomOnDisk file(image);
  const std::vector<EvosAttacksLists> loaded = ReadEvosAttacks(file.rom, FoundLayout());
  std::vector<EvosAttacksLists> edited = loaded;
  // Nothing was edited, so nothing may be written.
  WriteChangedEvosAttacks(file.rom, loaded, edited);
  EXPECT_EQ(file.Now(), image);

  edited[1].evolutions.bytes[1] = 0x14;       // level 16 -> 20
  edited[251].attacks.bytes[1] = 0x05;        // attack 2 -> 5
  edited[1].attacks.bytes[0] = 0x00;          // a zero would end the list
  edited[2].attacks.bytes.push_back(0x09);    // past the list's end
  edited[2].evolutions.bytes = {0x01, 0x10};  // the list is empty
  WriteChangedEvosAttacks(file.rom, loaded, edited);
  const Bytes now = file.Now();
  // Only the two plain value changes reach the file. The zero, the added byte and the bytes for an
  // empty list are dropped without an error, as this way of writing cannot make a list longer or
  // shorter; that takes WriteEvosAttacks.
  EXPECT_EQ(DiffOffsets(image, now), (std::vector<std::size_t>{0x429B4, 0x42BB6}));
  EXPECT_EQ(now[0x429B4], 0x14);
  EXPECT_EQ(now[0x42BB6], 0x05);
}

TEST(EvosAttacksOwnedBytes, TheListsAsReadAndThePointerTable) {
  RomOnDisk file(SmallImage());
  const OwnedBytes lists = EvosAttacksBytes(file.rom, FoundLayout());
  ASSERT_EQ(lists.size(), 502u);  // two lists per Pokemon
  const std::vector<std::pair<long long, long long>> first = {
      {0x429B3, 4}, {0x429B7, 5}, {0x429BC, 1}, {0x429BD, 3}, {0x429C0, 1}, {0x429C1, 1}};
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(std::make_pair(lists[i].offset, lists[i].count), first[i]) << i;
  }
  EXPECT_EQ(std::make_pair(lists[500].offset, lists[500].count), std::make_pair(0x42BB0LL, 5LL));
  EXPECT_EQ(std::make_pair(lists[501].offset, lists[501].count), std::make_pair(0x42BB5LL, 3LL));
  long long total = 0;
  for (const ByteRun& run : lists) total += run.count;
  // Each run counts its closing 0x00, so in a packed image the 502 runs add up to the whole span,
  // 0x205 bytes, with no gap and no byte counted twice.
  EXPECT_EQ(total, 0x42BB8 - 0x429B3);

  const OwnedBytes pointers = EvosAttacksPointersBytes(file.rom, FoundLayout());
  ASSERT_EQ(pointers.size(), 1u);
  EXPECT_EQ(pointers[0].offset, 0x427BD);
  EXPECT_EQ(pointers[0].count, 502);
  RomLayout none = FoundLayout();
  none[Table::kEvosAttacksPointers].offset = -1;
  EXPECT_TRUE(EvosAttacksPointersBytes(file.rom, none).empty());
}

// ---- --diff, on the synthetic Gold image and a copy whose lists changed:
// BRAMBLIN (1) loses its second pair (3 BONE SLAM) and learns 50 DARK JAB
// last, and evolves by happiness at night; CINBLIN (2), DROBLIN (3) and
// GLIMBLIN (5) get a record each, so every later list moves; FENBLIN's (4)
// record becomes one the game does not know; HARBLIN (6) loses its last
// attack byte.

struct DiffRun {
  // Both files start as the same image, so each difference between them comes from the edits
  // below. The old one is opened read-only; the new one is measured before the edits, since
  // WriteEvosAttacks needs the area as it is in the file.
  DiffRun() {
    const Bytes gold = fixture::BuildSyntheticRom();
    WriteFileBytes(dir.File("old.gbc"), gold);
    WriteFileBytes(dir.File("new.gbc"), gold);
    old_rom.Open(dir.File("old.gbc"), RomAccess::kReadOnly);
    new_rom.Open(dir.File("new.gbc"));
    const RomLayout layout = LocateLayout(new_rom.bytes(), GameVersion::kGold);
    std::vector<EvosAttacksLists> lists = ReadEvosAttacks(new_rom, layout);
    const EvosAttacksArea area = MeasureEvosAttacks(new_rom, layout, lists);
    RomBytes& attacks = lists[1].attacks.bytes;
    // A pair is two bytes, so the second pair is bytes 2 and 3. With the new pair added at the end
    // the list keeps its length, and so does the three-byte evolution record: Pokemon 2 does not
    // move.
    attacks.erase(attacks.begin() + 2, attacks.begin() + 4);
    attacks.insert(attacks.end(), {0x32, 0x02});
    lists[1].evolutions.bytes = {0x04, 0x03, 0x02};
    lists[2].evolutions.bytes = {0x03, 0xFF, 0x01};
    lists[3].evolutions.bytes = {0x07, 0x01, 0x02};
    lists[4].evolutions.bytes = {0x04, 0x05, 0x05};        // no such time of day
    lists[5].evolutions.bytes = {0x05, 0x14, 0x04, 0x01};  // no such comparison
    lists[6].attacks.bytes.pop_back();                     // the last level without its attack
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor, so
    // a refused write is thrown, which ends the test before it compares two equal files.
    if (!WriteEvosAttacks(new_rom, layout, area, lists)) throw std::logic_error("not packed");
  }

  TempDir dir;
  RomFile old_rom;
  RomFile new_rom;
};

TEST(EvosAttacksDiff, LevelUpLinesThenEvolutionLinesThenThePointers) {
  const DiffRun run;
  const DiffSide old_side(run.old_rom, GameVersion::kGold);
  const DiffSide new_side(run.new_rom, GameVersion::kGold);
  DiffReport report(static_cast<std::size_t>(run.old_rom.size()));
  DiffEvosAttacks(old_side, new_side, report);
  // The pairs are matched up and not compared place by place: the loss of the second pair gives
  // one line, and the pairs that moved up behind it give none. Records that cannot be named in
  // full, for an unknown type or a value out of range, are shown as bytes.
  EXPECT_EQ(report.TakeLines(), (std::vector<std::string>{
                                    "BRAMBLIN level-up 2: 3 BONE SLAM -> (none)",
                                    "BRAMBLIN level-up 11: (none) -> 50 DARK JAB",
                                    "HARBLIN level-up 10: 37 ROCK BLAST -> 37",
                                    "BRAMBLIN evolution 1: level 16 CINBLIN -> happiness at "
                                    "night CINBLIN",
                                    "CINBLIN evolution 1: (none) -> trade BRAMBLIN",
                                    "DROBLIN evolution 1: (none) -> bytes 0x07 0x01 0x02",
                                    "FENBLIN evolution 1: level 52 GLIMBLIN -> bytes 0x04 0x05 "
                                    "0x05",
                                    "GLIMBLIN evolution 1: (none) -> bytes 0x05 0x14 0x04 0x01",
                                }));
  // The lists of both images, each with its closing 0x00; not the pointers.
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts();
  // The offset just behind the old lists. The edits add 3 + 3 + 4 bytes for the new records of
  // Pokemon 2, 3 and 5 and take one from Pokemon 6, so the new lists end nine bytes later and
  // their last 0x00 is at old_end + 8.
  const std::size_t old_end = facts.evolution_region_end;
  EXPECT_TRUE(report.Claimed(facts.species[1].evolution));
  EXPECT_TRUE(report.Claimed(old_end - 1));
  EXPECT_TRUE(report.Claimed(old_end + 8));  // the new image's last 0x00
  EXPECT_FALSE(report.Claimed(old_end + 9));
  EXPECT_FALSE(report.Claimed(facts.species[1].evolution - 1));

  DiffReport pointers(static_cast<std::size_t>(run.old_rom.size()));
  DiffEvosAttacksPointers(old_side, new_side, pointers);
  // Pokemon 1 and 2 keep their addresses, and all the others move: Pokemon 3 by 3 bytes, 4 and 5
  // by 6, 6 by 10 and the rest by 9. That makes 251 - 2 = 249.
  EXPECT_EQ(pointers.TakeLines(),
            std::vector<std::string>{"evolution and level-up pointers: 249 of 251 addresses"});
  EXPECT_TRUE(pointers.Claimed(PointerTable()));
  EXPECT_TRUE(pointers.Claimed(PointerTable() + 501));
  EXPECT_FALSE(pointers.Claimed(PointerTable() + 502));
  EXPECT_FALSE(pointers.Claimed(PointerTable() - 1));
}

TEST(EvosAttacksDiff, TheSameListsTellNothing) {
  const DiffRun run;
  const DiffSide side(run.old_rom, GameVersion::kGold);
  DiffReport report(static_cast<std::size_t>(run.old_rom.size()));
  // The same side stands for old and new, and both functions fill one report, so a line from
  // either of them fails the test.
  DiffEvosAttacks(side, side, report);
  DiffEvosAttacksPointers(side, side, report);
  EXPECT_EQ(report.TakeLines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gsedit
