// The TM/HM list's module: the list found through its code in every layout,
// at the known offset without the code, refused where its check fails; the
// entries' names; a write lands on the entry's byte (and a tutor entry's on
// the tutor's code too); what the game would read wrongly is refused; its
// owned bytes and --diff lines.

#include "rom/tables/tm_hm_list.h"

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

// Puts an image into a file in a temporary folder, opens it and locates its tables. Members
// initialise in declaration order, so dir must stand before path, which is built from it. They are
// destroyed in reverse, so rom goes before the folder.
struct OpenImage {
  explicit OpenImage(const Bytes& bytes, RomAccess access = RomAccess::kReadWrite) {
    WriteFileBytes(path, bytes);
    rom.Open(path, access);
    layout = LocateLayout(rom.bytes(), version);
  }
  GameVersion version = GameVersion::kGold;
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  RomFile rom;
  RomLayout layout;
};

// The base constructor has already located the tables with version at its default, kGold. They are
// located again once version is kCrystal; without that the layout would be the answer for the
// wrong game.
struct CrystalImage : OpenImage {
  explicit CrystalImage(const Bytes& bytes) : OpenImage(bytes) {
    version = GameVersion::kCrystal;
    layout = LocateLayout(rom.bytes(), version);
  }
};

// Silver and the shifted hack have no version of their own here: both are located as kGold.
GameVersion VersionOf(Layout layout) {
  return layout == Layout::kCrystal ? GameVersion::kCrystal : GameVersion::kGold;
}

// Overwrites in place and never grows the image, so at plus the length of bytes must stay within
// it.
void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST(TmHmList, FoundThroughTheCodeInEveryLayout) {
  struct Case {
    Layout layout;
    long long offset;
    std::size_t count;
    int last;
  };
  for (const Case& c :
       {Case{Layout::kGold, 0x11A66, 57, 0x9A}, Case{Layout::kSilver, 0x11A66, 57, 0x9A},
        Case{Layout::kCrystal, 0x1167A, 60, 0x3A}, Case{Layout::kShiftedGold, 0x11A68, 57, 0x9A}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    const Bytes image = fixture::BuildSyntheticRom({.layout = c.layout});
    const RomLayout layout = LocateLayout(image, VersionOf(c.layout));
    EXPECT_EQ(layout[Table::kTmHmMoves].offset, c.offset);
    // Gold gives 0x11A66 with or without the pointing code; found is what shows that the code led
    // there.
    EXPECT_TRUE(layout[Table::kTmHmMoves].found);
    TempDir dir;
    WriteFileBytes(dir.File("rom.gbc"), image);
    RomFile rom;
    rom.Open(dir.File("rom.gbc"), RomAccess::kReadOnly);
    const std::vector<std::uint8_t> list = ReadTmHmList(rom, layout, VersionOf(c.layout));
    ASSERT_EQ(list.size(), c.count);
    EXPECT_EQ(list.front(), 0x0D);
    EXPECT_EQ(list.back(), c.last);
  }
}

TEST(TmHmList, AtTheKnownOffsetOnlyWhereTheListIsThere) {
  struct Case {
    Layout layout;
    long long offset;
    bool available;
  };
  // The hack's list moved by two bytes: Gold's offset holds two zeros first.
  for (const Case& c : {Case{Layout::kGold, 0x11A66, true}, Case{Layout::kCrystal, 0x1167A, true},
                        Case{Layout::kShiftedGold, 0x11A66, false}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    const Bytes image = fixture::BuildSyntheticRom({.layout = c.layout, .pointing_code = false});
    const RomLayout layout = LocateLayout(image, VersionOf(c.layout));
    EXPECT_EQ(layout[Table::kTmHmMoves].offset, c.offset);
    // A filled offset alone proves nothing: the shifted hack still gets 0x11A66 although its list
    // starts at 0x11A68. found says how the offset was reached, available() whether the list is
    // really there.
    EXPECT_FALSE(layout[Table::kTmHmMoves].found);
    EXPECT_EQ(layout[Table::kTmHmMoves].available(), c.available);
  }
}

TEST(TmHmList, CodeLeadingElsewhereIsNotFollowed) {
  struct Case {
    std::string what;
    std::size_t code;
    Bytes address;
  };
  // Only these signatures, no real one: each target fails the check, the
  // known offset is taken.
  for (const Case& c : {
           // one byte into the list: its 57th entry is the 0x00
           Case{"one byte off", 0x10F00, {0x67, 0x5A}},
           // the type names' pointers, in their own bank
           Case{"another table", 0x50F00, {0xAE, 0x49}},
       }) {
    SCOPED_TRACE(c.what);
    Bytes image = fixture::BuildSyntheticRom({.pointing_code = false});
    // The address goes in low byte first. {0x67, 0x5A} is 0x5A67, which in the code's own bank
    // (0x10000 to 0x13FFF) is file offset 0x11A67, one past the list's start.
    Put(image, c.code,
        {0x21, c.address[0], c.address[1], 0x2A, 0xA7, 0x28, 0x13, 0xB8, 0x28, 0x03, 0x0C, 0x18});
    const RomLayout layout = LocateLayout(image, GameVersion::kGold);
    EXPECT_EQ(layout[Table::kTmHmMoves].offset, 0x11A66);
    EXPECT_FALSE(layout[Table::kTmHmMoves].found);
  }
}

// Entries count from 1, while list[0] holds entry 1. Each group restarts its numbers: 51 is HM01
// because 50 TMs come before it, and 58 is MT01 behind 57 TMs and HMs.
TEST(TmHmList, EntryNames) {
  const std::vector<std::pair<int, std::string>> names{{1, "TM01"},  {9, "TM09"},  {50, "TM50"},
                                                       {51, "HM01"}, {57, "HM07"}, {58, "MT01"},
                                                       {60, "MT03"}};
  for (const auto& [entry, name] : names) EXPECT_EQ(TmHmEntryName(entry), name);
  EXPECT_EQ(TmHmCount(GameVersion::kGold), 57);
  EXPECT_EQ(TmHmCount(GameVersion::kSilver), 57);
  EXPECT_EQ(TmHmCount(GameVersion::kCrystal), 60);
}

TEST(TmHmWrite, AnEntryLandsOnItsByteAndATutorEntryOnTheCodeToo) {
  {
    OpenImage open(fixture::BuildSyntheticRom({.layout = Layout::kShiftedGold}));
    std::vector<std::uint8_t> list = ReadTmHmList(open.rom, open.layout, open.version);
    list[0] = 33;  // TM01
    list[56] = 2;  // HM07
    WriteTmHmList(open.rom, open.layout, open.version, list);
    const Bytes after = ReadFileBytes(open.path);
    // The write follows the located list, not Gold's known place: 0x11A68 + 56 is 0x11AA0. The
    // comparison with a freshly built image also shows that no other byte changed.
    EXPECT_EQ(DiffOffsets(fixture::BuildSyntheticRom({.layout = Layout::kShiftedGold}), after),
              (std::vector<std::size_t>{0x11A68, 0x11AA0}));
    EXPECT_EQ(after[0x11A68], 33);
    EXPECT_EQ(after[0x11AA0], 2);
  }
  CrystalImage open(fixture::BuildSyntheticRom({.layout = Layout::kCrystal}));
  EXPECT_EQ(open.layout.tutor_code, 0x492A8);
  std::vector<std::uint8_t> list = ReadTmHmList(open.rom, open.layout, open.version);
  // The tutor's code does not keep the list's order: the immediate at 0x492B1 is MT03's, 0x492B4
  // is MT01's and 0x492B7 is MT02's. So list[57] lands on 0x1167A + 57 = 0x116B3 and on 0x492B4,
  // while MT02's 0x55 stays.
  list[57] = 33;  // MT01: the code's second immediate
  list[59] = 2;   // MT03: its first
  WriteTmHmList(open.rom, open.layout, open.version, list);
  const Bytes after = ReadFileBytes(open.path);
  EXPECT_EQ(DiffOffsets(fixture::BuildSyntheticRom({.layout = Layout::kCrystal}), after),
            (std::vector<std::size_t>{0x116B3, 0x116B5, 0x492B1, 0x492B4}));
  EXPECT_EQ((Bytes(after.begin() + 0x492A8, after.begin() + 0x492B9)),
            (Bytes{0xFE, 0x01, 0x28, 0x07, 0xFE, 0x02, 0x28, 0x06, 0x3E, 2, 0xC9, 0x3E, 33, 0xC9,
                   0x3E, 0x55, 0xC9}));
}

TEST(TmHmWrite, WhatTheGameWouldReadWronglyIsRefused) {
  OpenImage open(fixture::BuildSyntheticRom());
  const std::vector<std::uint8_t> list = ReadTmHmList(open.rom, open.layout, open.version);
  EXPECT_EQ(CheckTmHmEntry(list, 1, 0, true), TmHmRefusal::kOutOfRange);
  EXPECT_EQ(CheckTmHmEntry(list, 1, 252, true), TmHmRefusal::kOutOfRange);
  EXPECT_EQ(CheckTmHmEntry(list, 1, 0x14, true), TmHmRefusal::kTwice);  // TM02's attack
  EXPECT_EQ(CheckTmHmEntry(list, 1, 0x0D, true), TmHmRefusal::kNone);   // its own
  // The last argument says whether the tutor's code was found. Entry 1 is a TM and passes without
  // it; entry 58 of Crystal's list, the first tutor entry, does not.
  EXPECT_EQ(CheckTmHmEntry(list, 1, 33, false), TmHmRefusal::kNone);
  for (const int attack : {0, 0x14}) {
    std::vector<std::uint8_t> changed = list;
    changed[0] = static_cast<std::uint8_t>(attack);
    EXPECT_THROW(WriteTmHmList(open.rom, open.layout, open.version, changed),
                 std::invalid_argument);
  }
  // Neither the value out of range nor the one used twice has left a trace: a refused list leaves
  // the file as it was.
  EXPECT_EQ(ReadFileBytes(open.path), fixture::BuildSyntheticRom());
}

TEST(TmHmWrite, ATutorEntryIsRefusedWhereTheTutorsCodeIsNotFound) {
  struct Case {
    std::string what;
    std::vector<std::size_t> copies;  // more tutor code at these offsets
    bool erase = false;               // the tutor's code gone
  };
  for (const Case& c : {Case{"erased", {}, true}, Case{"twice", {0x4A000}}}) {
    SCOPED_TRACE(c.what);
    Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kCrystal});
    const Bytes code(image.begin() + 0x492A8, image.begin() + 0x492B9);
    // One changed byte is enough for the code not to be recognised. The other case adds a second
    // whole copy instead, and two matches give the same tutor_code of -1 as none.
    if (c.erase) image[0x492A8] = 0xFD;
    for (const std::size_t at : c.copies) Put(image, at, code);
    CrystalImage open(image);
    EXPECT_EQ(open.layout.tutor_code, -1);
    std::vector<std::uint8_t> list = ReadTmHmList(open.rom, open.layout, open.version);
    EXPECT_EQ(CheckTmHmEntry(list, 58, 33, false), TmHmRefusal::kNoTutorCode);
    EXPECT_EQ(CheckTmHmEntry(list, 57, 33, false), TmHmRefusal::kNone);
    // This is entry 59, MT02. Its byte in the list could be reached without the tutor's code, but
    // the write is refused as a whole, so the list cannot come to disagree with the code.
    list[58] = 33;
    EXPECT_THROW(WriteTmHmList(open.rom, open.layout, open.version, list), std::invalid_argument);
    EXPECT_EQ(ReadFileBytes(open.path), image);
  }
}

TEST(TmHmWrite, ReadOnlyIsRefused) {
  OpenImage open(fixture::BuildSyntheticRom(), RomAccess::kReadOnly);
  std::vector<std::uint8_t> list = ReadTmHmList(open.rom, open.layout, open.version);
  // TM01 takes 33 without complaint in a writable file, so the access mode is the only reason left
  // for the throw. Reading the list works in either mode.
  list[0] = 33;
  EXPECT_THROW(WriteTmHmList(open.rom, open.layout, open.version, list), ReadOnlyError);
}

TEST(TmHmDiff, OneLinePerEntryAndTheTutorsCodeWhereItDoesNotFollow) {
  Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kCrystal});
  TempDir dir;
  WriteFileBytes(dir.File("old.gbc"), image);
  image[0x1167A] = 33;  // TM01: DOUBLE JAB -> TACKLE
  // The list's byte and its immediate get the same value, so one line tells both. MT02's immediate
  // changes while its list byte stays, and that difference needs a line of its own.
  image[0x116B3] = 34;  // MT01 and its immediate
  image[0x492B4] = 34;
  image[0x492B7] = 33;  // MT02's immediate alone
  WriteFileBytes(dir.File("new.gbc"), image);
  RomFile old_rom, new_rom;
  old_rom.Open(dir.File("old.gbc"), RomAccess::kReadOnly);
  new_rom.Open(dir.File("new.gbc"), RomAccess::kReadOnly);
  const DiffSide old_side(old_rom, GameVersion::kCrystal);
  const DiffSide new_side(new_rom, GameVersion::kCrystal);
  DiffReport report(image.size());
  DiffTmHmList(old_side, new_side, report);
  EXPECT_EQ(report.TakeLines(), (std::vector<std::string>{
                                    "TM01: DOUBLE JAB -> TACKLE",
                                    "MT01: QUICK FANG -> IRON PUNCH",
                                    "MT02 in the tutor's code: STAR BLAST -> TACKLE",
                                }));
  // Claims reach beyond the changed bytes: 0x116B6 is 0x1167A + 60, the byte right behind the last
  // entry, and 0x492B1 is MT03's immediate. Both are the same in the two images.
  for (const std::size_t at : {0x1167Au, 0x116B6u, 0x492B1u, 0x492B4u, 0x492B7u})
    EXPECT_TRUE(report.Claimed(at)) << at;
  EXPECT_FALSE(report.Claimed(0x116B7));
}

}  // namespace
}  // namespace gsedit
