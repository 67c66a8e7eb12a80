// The attack data's module: the table found through its code in every
// layout, at the known offset without the code, refused where its check
// fails; the records read; a write lands on its byte and a value out of its
// range is refused; the percent scale; its --diff lines.

#include "rom/tables/move_data.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "rom/layout.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit {
namespace {

using fixture::Bytes;
using fixture::Layout;
using testing::DiffOffsets;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Members initialise in declaration order, so dir has to stay above path, whose initialiser calls
// dir.File. The constructor body then needs its own order: the image goes to disk, rom opens that
// file, and the layout is located from the bytes rom has loaded.
struct OpenImage {
  explicit OpenImage(const Bytes& bytes, GameVersion version = GameVersion::kGold,
                     RomAccess access = RomAccess::kReadWrite) {
    WriteFileBytes(path, bytes);
    rom.Open(path, access);
    layout = LocateLayout(rom.bytes(), version);
  }
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  RomFile rom;
  RomLayout layout;
};

// Silver and the shifted hack both go in as kGold, so their cases test the Gold lookup against
// images that are not plain Gold.
GameVersion VersionOf(Layout layout) {
  return layout == Layout::kCrystal ? GameVersion::kCrystal : GameVersion::kGold;
}

// Overwrites in place and never grows the image, so at + bytes.size() must not exceed
// image.size().
void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST(MoveData, FoundThroughTheCodeInEveryLayout) {
  struct Case {
    Layout layout;
    long long offset;
  };
  // The shifted image holds the table two bytes after Gold's offset, so only following the code
  // can give 0x41B00.
  for (const Case& c : {Case{Layout::kGold, 0x41AFE}, Case{Layout::kSilver, 0x41AFE},
                        Case{Layout::kCrystal, 0x41AFB}, Case{Layout::kShiftedGold, 0x41B00}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    OpenImage open(fixture::BuildSyntheticRom({.layout = c.layout}), VersionOf(c.layout));
    EXPECT_EQ(open.layout[Table::kMoves].offset, c.offset);
    EXPECT_TRUE(open.layout[Table::kMoves].found);
    const std::vector<MoveRecord> moves = ReadMoves(open.rom, open.layout);
    ASSERT_EQ(moves.size(), 251u);
    // Attack n is at index n - 1. The seven bytes are animation, effect, power, type, accuracy, PP
    // and effect chance, so this record has power 0x28 = 40, accuracy 0xFF = 100 % and PP 0x23 =
    // 35.
    EXPECT_EQ(moves[0], (MoveRecord{0x01, 0x00, 0x28, 0x00, 0xFF, 0x23, 0x00}));   // 1
    EXPECT_EQ(moves[32], (MoveRecord{0x21, 0x00, 0x23, 0x00, 0xF2, 0x23, 0x00}));  // 33
  }
}

TEST(MoveData, AtTheKnownOffsetOnlyWhereTheTableIsThere) {
  struct Case {
    Layout layout;
    long long offset;
    bool available;
  };
  // The hack's table moved by two bytes: at Gold's offset the PP bytes are
  // other bytes of the records.
  for (const Case& c : {Case{Layout::kGold, 0x41AFE, true}, Case{Layout::kCrystal, 0x41AFB, true},
                        Case{Layout::kShiftedGold, 0x41AFE, false}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    // Without the pointing code the lookup falls back to the version's known offset. The offset is
    // reported even when the check there fails, so found tells how it was obtained and available()
    // whether the table can be used.
    const Bytes image = fixture::BuildSyntheticRom({.layout = c.layout, .pointing_code = false});
    const RomLayout layout = LocateLayout(image, VersionOf(c.layout));
    EXPECT_EQ(layout[Table::kMoves].offset, c.offset);
    EXPECT_FALSE(layout[Table::kMoves].found);
    EXPECT_EQ(layout[Table::kMoves].available(), c.available);
  }
}

TEST(MoveData, CodeLeadingToOtherBytesIsNotFollowed) {
  struct Case {
    std::string what;
    Bytes target;  // address and bank
  };
  for (const Case& c : {
           // the level-up lists' pointers: bytes with no PP 1 to 40 in place
           Case{"another table", {0xBD, 0x67, 0x10}},
           // zeros: no attack has PP 0
           Case{"zeros", {0x00, 0x70, 0x10}},
       }) {
    SCOPED_TRACE(c.what);
    Bytes image = fixture::BuildSyntheticRom({.pointing_code = false});
    // The planted code loads HL with the target address, low byte first, BC with 7, the record
    // length, and A with the bank. A bank is 0x4000 bytes, seen at 0x4000, so {0xBD, 0x67, 0x10}
    // means 0x10 * 0x4000 + 0x67BD - 0x4000 = 0x427BD. The real table would be address 0x5AFE in
    // the same bank.
    Put(image, 0x34F00,
        {0xC1, 0xC9, 0x21, c.target[0], c.target[1], 0x01, 0x07, 0x00, 0xCD, 0x79, 0x30, 0x3E,
         c.target[2], 0xC3});
    const RomLayout layout = LocateLayout(image, GameVersion::kGold);
    // A rejected target does not end the search: the known offset is still tried, and its table
    // passes the check.
    EXPECT_EQ(layout[Table::kMoves].offset, 0x41AFE);
    EXPECT_FALSE(layout[Table::kMoves].found);
    EXPECT_TRUE(layout[Table::kMoves].available());
  }
  // A record with PP 41 fails the check at the known offset too.
  Bytes image = fixture::BuildSyntheticRom({.pointing_code = false});
  // Byte 5 of a record is its PP, here that of attack 101. One bad record is enough to refuse the
  // whole table.
  image[0x41AFE + 7 * 100 + 5] = 41;
  EXPECT_FALSE(LocateLayout(image, GameVersion::kGold)[Table::kMoves].available());
}

TEST(MoveData, EachFieldLandsOnItsByte) {
  for (int f = 0; f < kMoveFieldCount; ++f) {
    SCOPED_TRACE(f);
    // A fresh image for each field keeps earlier writes out of the byte comparison.
    const Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kShiftedGold});
    OpenImage open(image);
    std::vector<MoveRecord> moves = ReadMoves(open.rom, open.layout);
    // 9 is in range for every field and differs from all seven bytes TACKLE starts with, so each
    // write must change exactly one byte. For f = 5 that byte is 0x41B00 + 224 + 5 = 0x41BE5.
    moves[32][static_cast<std::size_t>(f)] = 9;  // TACKLE, attack 33
    WriteMoves(open.rom, open.layout, moves);
    const std::size_t at = 0x41B00 + 7 * 32 + static_cast<std::size_t>(f);
    EXPECT_EQ(DiffOffsets(image, ReadFileBytes(open.path)), std::vector<std::size_t>{at});
    EXPECT_EQ(ReadFileBytes(open.path)[at], 9);
  }
}

TEST(MoveData, ValuesOutOfRangeAreRefused) {
  struct Case {
    MoveField field;
    int value;
  };
  const Bytes image = fixture::BuildSyntheticRom();
  OpenImage open(image);
  // Each value is one step outside its range: PP runs from 1 to 40, effects end at 156 and types
  // at 0x1B. The accepted limits are checked further down.
  for (const Case& c : {Case{MoveField::kPP, 0}, Case{MoveField::kPP, 41},
                        Case{MoveField::kEffect, 157}, Case{MoveField::kType, 0x1C}}) {
    SCOPED_TRACE(static_cast<int>(c.field));
    EXPECT_FALSE(MoveFieldValueFits(c.field, c.value));
    std::vector<MoveRecord> moves = ReadMoves(open.rom, open.layout);
    moves[0][static_cast<std::size_t>(c.field)] = static_cast<std::uint8_t>(c.value);
    EXPECT_THROW(WriteMoves(open.rom, open.layout, moves), std::invalid_argument);
  }
  // The file is compared after all four refusals, so a write that threw only after changing some
  // bytes would fail here.
  EXPECT_EQ(ReadFileBytes(open.path), image);
  EXPECT_TRUE(MoveFieldValueFits(MoveField::kPP, 40));
  EXPECT_TRUE(MoveFieldValueFits(MoveField::kEffect, 156));
  EXPECT_TRUE(MoveFieldValueFits(MoveField::kType, 0x1B));

  OpenImage read_only(image, GameVersion::kGold, RomAccess::kReadOnly);
  std::vector<MoveRecord> moves = ReadMoves(read_only.rom, read_only.layout);
  // Power 41 is a valid value, one above the 40 already there, so only the read-only access can
  // cause the error.
  moves[0][2] = 41;
  EXPECT_THROW(WriteMoves(read_only.rom, read_only.layout, moves), ReadOnlyError);
}

TEST(MoveData, PercentsAsTheDisassemblyWritesThem) {
  struct Case {
    int percent;
    int byte;
  };
  // The bytes are percent * 255 / 100 rounded down: 95 gives 242.25, so 242. Going back rounds to
  // the nearest percent, since 242 * 100 / 255 is 94.9; rounding down there would turn 95 into 94.
  for (const Case& c : {Case{100, 255}, Case{95, 242}, Case{85, 216}, Case{70, 178}, Case{50, 127},
                        Case{30, 76}, Case{10, 25}, Case{1, 2}, Case{0, 0}}) {
    EXPECT_EQ(ByteOfPercent(c.percent), c.byte) << c.percent;
    EXPECT_EQ(PercentOfByte(c.byte), c.percent) << c.byte;
  }
  // Bytes that no whole percent produces still need a reading: 1 is 0.39 % and shows as 0, 254 is
  // 99.6 % and shows as 100.
  EXPECT_EQ(PercentOfByte(1), 0);
  EXPECT_EQ(PercentOfByte(254), 100);
  EXPECT_EQ(ValueNameOf(MoveFieldOf(MoveField::kEffect), 0), "NORMAL_HIT");
  EXPECT_EQ(ValueNameOf(MoveFieldOf(MoveField::kEffect), 156), "DEFENSE_CURL");
}

TEST(MoveData, DiffTellsEachFieldInTheGamesTerms) {
  Bytes image = fixture::BuildSyntheticRom();
  TempDir dir;
  WriteFileBytes(dir.File("old.gbc"), image);
  const std::size_t tackle = 0x41AFE + 7 * 32;
  // All seven bytes differ from the old record, so the report must hold one line per field, in
  // record order. The old file is already written, which lets the same buffer become the new one.
  Put(image, tackle, {0x22, 0x03, 0x28, 0x14, 0xD8, 0x28, 0x19});
  WriteFileBytes(dir.File("new.gbc"), image);
  RomFile old_rom, new_rom;
  old_rom.Open(dir.File("old.gbc"), RomAccess::kReadOnly);
  new_rom.Open(dir.File("new.gbc"), RomAccess::kReadOnly);
  const DiffSide old_side(old_rom, GameVersion::kGold);
  const DiffSide new_side(new_rom, GameVersion::kGold);
  DiffReport report(image.size());
  DiffMoves(old_side, new_side, report);
  EXPECT_EQ(report.TakeLines(), (std::vector<std::string>{
                                    "TACKLE animation: 33 -> 34",
                                    "TACKLE effect: 0 NORMAL_HIT -> 3 LEECH_HIT",
                                    "TACKLE power: 35 -> 40",
                                    "TACKLE type: NORMAL -> FIRE",
                                    "TACKLE accuracy: 95 % (242) -> 85 % (216)",
                                    "TACKLE PP: 35 -> 40",
                                    "TACKLE effect chance: 0 % (0) -> 10 % (25)",
                                }));
  // The whole table is claimed, not just the changed record: 251 * 7 = 1757 bytes, from 0x41AFE to
  // 0x421DA. The byte after it must stay unclaimed.
  EXPECT_TRUE(report.Claimed(0x41AFE));
  EXPECT_TRUE(report.Claimed(0x41AFE + 7 * 251 - 1));
  EXPECT_FALSE(report.Claimed(0x41AFE + 7 * 251));
}

}  // namespace
}  // namespace gsedit
