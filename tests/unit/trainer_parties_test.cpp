// The trainer parties' module: the party bytes of each type, reading the
// classes through their pointers, how the parties lie in their bank, and
// writing them in place or packed again.

#include "rom/tables/trainer_parties.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scenario.h"
#include "support/synthetic_trainers.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::DiffOffsets;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Builds small ROM images by hand and checks that trainer parties survive the trip from bytes to
// structures and back. Parsing follows the class pointers into a list of classes, and that parsed
// state is both the source of the edited copy and the baseline handed to the writer. A write then
// either repacks the parties and moves the pointers, or is refused with the file left as it was.
// The expected offsets all derive from the layout of one small image, so changing its bytes shifts
// them throughout.
constexpr long long kTable = 0x38010;  // three class pointers in bank 0x0E
constexpr long long kFirst = 0x38020;
// One past bank 0x0E, which spans 0x38000 to 0x3BFFF; free space is counted up to here.
constexpr long long kBankEnd = 0x3C000;

// Three classes: A's two parties (type 0, type 3), an empty class sharing C's
// pointer, C's one party (type 1); zeros to the bank's end.
Bytes SmallImage() {
  Bytes image(0x40000, 0);
  // The parties take 6, 11 and 16 bytes, so they start at 0x38020, 0x38026 and 0x38031, and the
  // first free byte is 0x38041.
  const Bytes parties{0x80, 0x50, 0x00, 5, 1, 0xFF,                        // "A": level 5 #1
                      0x81, 0x50, 0x03, 7, 2, 9,    10, 11, 12, 13, 0xFF,  // "B": item 9, 4 attacks
                      0x82, 0x50, 0x01, 8, 3, 20,   21, 0,  0,  4,  4,    0, 0, 0, 0, 0xFF};
  std::copy(parties.begin(), parties.end(), image.begin() + kFirst);
  // Little-endian addresses in the 0x4000-0x7FFF window: 0x4031 in bank 0x0E is 0x38000 + 0x31 =
  // 0x38031.
  const Bytes pointers{0x20, 0x40, 0x31, 0x40, 0x31, 0x40};
  std::copy(pointers.begin(), pointers.end(), image.begin() + kTable);
  return image;
}

// Type 1 adds the four attacks, type 2 the item, and type 3 both, item first. The mon has all
// fields set, so a field its type lacks must be dropped. The name is given without its 0x50, which
// the encoder adds.
TEST(TrainerParties, PartyBytesFollowTheType) {
  const PartyMon mon{.level = 5, .species = 6, .item = 7, .attacks = {1, 2, 3, 4}};
  const std::vector<std::pair<int, Bytes>> cases{
      {0, {0x80, 0x50, 0, 5, 6, 0xFF}},
      {1, {0x80, 0x50, 1, 5, 6, 1, 2, 3, 4, 0xFF}},
      {2, {0x80, 0x50, 2, 5, 6, 7, 0xFF}},
      {3, {0x80, 0x50, 3, 5, 6, 7, 1, 2, 3, 4, 0xFF}},
  };
  for (const auto& [type, bytes] : cases) {
    SCOPED_TRACE(type);
    EXPECT_EQ(PartyBytes({.offset = 0, .name = {0x80}, .type = type, .party = {mon}}), bytes);
  }
}

TEST(TrainerParties, ClassesAreReadThroughTheirPointers) {
  const Bytes image = SmallImage();
  const auto parties = ParseTrainerGroups(image, kTable, 3);
  ASSERT_TRUE(parties);
  ASSERT_EQ(parties->classes.size(), 3u);
  EXPECT_EQ(parties->classes[0].trainers.size(), 2u);
  // Its pointer equals the next class's, so no bytes lie between them.
  EXPECT_EQ(parties->classes[1].trainers.size(), 0u);
  ASSERT_EQ(parties->classes[2].trainers.size(), 1u);
  const Trainer& b = parties->classes[0].trainers[1];
  EXPECT_EQ(b.offset, 0x38026);
  EXPECT_EQ(b.type, 3);
  ASSERT_EQ(b.party.size(), 1u);
  EXPECT_EQ(b.party[0], (PartyMon{7, 2, 9, {10, 11, 12, 13}}));
  // Type 1 takes six bytes per Pokemon, so the zeros among the attacks are data; only 0xFF in the
  // level's place ends the party.
  EXPECT_EQ(parties->classes[2].trainers[0].party.size(), 2u);
  EXPECT_EQ(parties->first, kFirst);
  EXPECT_EQ(parties->end, 0x38041);
  EXPECT_EQ(parties->room, PartiesRoom::kFree);
  EXPECT_EQ(parties->free, kBankEnd - 0x38041);
}

TEST(TrainerParties, PointersThatFallOrLeaveTheBankAreNoTable) {
  Bytes falling = SmallImage();
  falling[kTable + 4] = 0x20;  // C before B
  EXPECT_FALSE(ParseTrainerGroups(falling, kTable, 3));
  Bytes outside = SmallImage();
  // The pointer becomes 0x8020, past the 0x7FFF that ends the bank's window.
  outside[kTable + 1] = 0x80;
  EXPECT_FALSE(ParseTrainerGroups(outside, kTable, 3));
  Bytes broken = SmallImage();
  broken[kFirst + 2] = 4;  // no party type 4
  EXPECT_FALSE(ParseTrainerGroups(broken, kTable, 3));
}

TEST(TrainerParties, AGapOrOtherDataLimitsTheRepack) {
  // A zero between A's parties and C's: A ends before C's pointer.
  Bytes gap = SmallImage();
  // The insertion shifts C to 0x38032; dropping the last byte restores the image's size, and both
  // pointers to 0x4031 must follow to 0x4032.
  gap.insert(gap.begin() + 0x38031, 0);
  gap.pop_back();
  gap[kTable + 2] = gap[kTable + 4] = 0x32;
  const auto apart = ParseTrainerGroups(gap, kTable, 3);
  ASSERT_TRUE(apart);
  EXPECT_EQ(apart->room, PartiesRoom::kNotLaidOut);
  Bytes other = SmallImage();
  // One nonzero byte, even the bank's last, means the zeros before it can't be counted as free.
  other[kBankEnd - 1] = 0x12;
  const auto followed = ParseTrainerGroups(other, kTable, 3);
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->room, PartiesRoom::kOtherData);
  EXPECT_EQ(followed->free, 0);
}

// More parties of the last class from `from` to `to`: each of 8 to 16
// bytes (a name of 3 to 11 letters, type 0, one Pokemon).
void FillWithParties(Bytes& image, long long from, long long to) {
  while (from < to) {
    long long length = std::min(16LL, to - from);
    // Keeps the last party from falling under 8 bytes: with 20 left, taking 16 would strand 4, so
    // this one takes 12 and leaves 8.
    if (to - from - length > 0 && to - from - length < 8) length = to - from - 8;
    for (long long i = 0; i < length - 5; ++i) image[from + i] = 0x83;
    const Bytes rest{0x50, 0x00, 10, 1, 0xFF};
    std::copy(rest.begin(), rest.end(), image.begin() + from + length - 5);
    from += length;
  }
}

TEST(TrainerParties, LocatedThroughTheCodeElseAtTheKnownOffsetWhereItPassesItsCheck) {
  using fixture::Layout;
  for (const Layout layout : {Layout::kGold, Layout::kCrystal, Layout::kShiftedGold}) {
    SCOPED_TRACE(static_cast<int>(layout));
    const fixture::TrainerFacts& f = fixture::SyntheticTrainerFacts(layout);
    const GameVersion version =
        layout == Layout::kCrystal ? GameVersion::kCrystal : GameVersion::kGold;
    const RomLayout found = LocateLayout(fixture::BuildSyntheticRom({.layout = layout}), version);
    EXPECT_TRUE(found[Table::kTrainerGroups].found);
    EXPECT_EQ(found.Offset(Table::kTrainerGroups), static_cast<long long>(f.pointers));
    EXPECT_EQ(found.trainer_class_names, static_cast<long long>(f.class_names));
    Bytes image = fixture::BuildSyntheticRom({.layout = layout, .pointing_code = false});
    const RomLayout known = LocateLayout(image, version);
    EXPECT_FALSE(known[Table::kTrainerGroups].found);
    EXPECT_TRUE(known[Table::kTrainerGroups].available());
    // Unlike the pointer table, the class names have no known offset to fall back on.
    EXPECT_EQ(known.trainer_class_names, -1);
    image[f.pointers + 2] = 0x00;  // class 2 before class 1: the pointers fall
    EXPECT_EQ(LocateLayout(image, version)[Table::kTrainerGroups].missing, "not found");
  }
  EXPECT_EQ(fixture::SyntheticTrainerFacts().pointers, 0x3993Eu);
  EXPECT_EQ(fixture::SyntheticTrainerFacts(fixture::Layout::kCrystal).pointers, 0x39999u);
}

class TrainerWriteTest : public ::testing::Test {
 protected:
  // The image must parse, as the result is dereferenced unchecked.
  void Open(const Bytes& image) {
    WriteFileBytes(path_, image);
    rom_.Open(path_);
    loaded_ = *ParseTrainerGroups(rom_.bytes(), kTable, 3);
  }
  TempDir dir_;
  // Initialised from dir_, so it must stay declared after it.
  std::string path_ = dir_.File("rom.gbc");
  RomFile rom_;
  TrainerParties loaded_;
};

TEST_F(TrainerWriteTest, AGrownPartyMovesTheLaterOnesAndTheirPointers) {
  const Bytes image = SmallImage();
  Open(image);
  std::vector<TrainerClass> edited = loaded_.classes;
  // Type 0 stores only level and species, so the party grows by two bytes: B moves to 0x38028 and
  // C to 0x38033.
  edited[0].trainers[0].party.push_back({6, 1, 0, {}});
  ASSERT_EQ(WriteTrainerParties(rom_, loaded_, edited), PartiesWrite::kDone);
  rom_.Close();
  const Bytes now = ReadFileBytes(path_);
  const Bytes expected{0x80, 0x50, 0x00, 5, 1,  6,  1,  0xFF, 0x81, 0x50,
                       0x03, 7,    2,    9, 10, 11, 12, 13,   0xFF};
  EXPECT_EQ(Bytes(now.begin() + kFirst, now.begin() + kFirst + 19), expected);
  EXPECT_EQ(Bytes(now.begin() + kTable, now.begin() + kTable + 6),
            (Bytes{0x20, 0x40, 0x33, 0x40, 0x33, 0x40}));
  EXPECT_EQ(now[0x38042], 0xFF);  // C's party ends two bytes later
  // Nothing past C's new last byte may change.
  EXPECT_EQ(DiffOffsets(image, now).back(), 0x38042u);
}

TEST_F(TrainerWriteTest, AShrunkPartyLeavesZerosAndInPlaceChangesOnlyTheirBytes) {
  const Bytes image = SmallImage();
  Open(image);
  std::vector<TrainerClass> edited = loaded_.classes;
  // Six bytes go, so the 0xFF moves from 0x38040 to 0x3803A and the vacated bytes must read as
  // zeros, or they would no longer count as free.
  edited[2].trainers[0].party.pop_back();
  ASSERT_EQ(WriteTrainerParties(rom_, loaded_, edited), PartiesWrite::kDone);
  const Bytes shrunk = ReadFileBytes(path_);
  EXPECT_EQ(Bytes(shrunk.begin() + 0x38034, shrunk.begin() + 0x38042),
            (Bytes{8, 3, 20, 21, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}));
  rom_.Close();
  Open(image);
  edited = loaded_.classes;
  edited[0].trainers[1].party[0].attacks[2] = 99;
  ASSERT_EQ(WriteTrainerParties(rom_, loaded_, edited), PartiesWrite::kDone);
  rom_.Close();
  // B starts at 0x38026; name, 0x50, type, level, species and item take six bytes, so the third
  // attack is at 0x38026 + 6 + 2 = 0x3802E.
  EXPECT_EQ(DiffOffsets(image, ReadFileBytes(path_)), std::vector<std::size_t>{0x3802E});
}

TEST_F(TrainerWriteTest, NoRoomAndTheCodeThatEndsAPartyAreRefused) {
  struct Case {
    long long zeros;  // left before the bank's end
    PartiesWrite result;
  };
  // The added Pokemon needs two bytes, so two zeros are just enough and one is refused.
  for (const Case c : {Case{1, PartiesWrite::kNoRoom}, Case{2, PartiesWrite::kDone}}) {
    SCOPED_TRACE(c.zeros);
    Bytes image = SmallImage();
    FillWithParties(image, 0x38041, kBankEnd - c.zeros);
    Open(image);
    ASSERT_EQ(loaded_.room, PartiesRoom::kFree);
    ASSERT_EQ(loaded_.free, c.zeros);
    std::vector<TrainerClass> edited = loaded_.classes;
    edited[0].trainers[0].party.push_back({6, 1, 0, {}});
    EXPECT_EQ(WriteTrainerParties(rom_, loaded_, edited), c.result);
    rom_.Close();
    if (c.result != PartiesWrite::kDone) {
      // A refusal must come before any byte reaches the file.
      EXPECT_EQ(ReadFileBytes(path_), image);
    }
  }
  Bytes image = SmallImage();
  Open(image);
  // B is type 3, so level, item and attacks are all stored, and a 0xFF in any of them collides
  // with the party's end mark. Each pass edits a fresh copy, so one bad field is tested at a time.
  for (const int field : {0, 1, 2}) {
    std::vector<TrainerClass> edited = loaded_.classes;
    PartyMon& mon = edited[0].trainers[1].party[0];
    (field == 0 ? mon.level : field == 1 ? mon.item : mon.attacks[3]) = 0xFF;
    EXPECT_EQ(WriteTrainerParties(rom_, loaded_, edited), PartiesWrite::kHoldsEnd);
  }
  rom_.Close();
  EXPECT_EQ(ReadFileBytes(path_), image);
}

}  // namespace
}  // namespace gsedit
