// The base data's module: where the records are found, the check that tells
// them from other bytes, a record's fields, the write of changed bytes and
// the --diff lines.

#include "rom/tables/base_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/synthetic_base_data.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::Layout;
using testing::DiffOffsets;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Serves both as the expected record 1 of the synthetic images and as the template for the
// hand-built ones, so a change here reaches nearly every test below. The egg groups share byte 23:
// 0x17 is group 1 in the high half and group 7 in the low half.
const Bytes kBulbasaur{0x01, 0x2D, 0x31, 0x31, 0x2D, 0x41, 0x41, 0x16, 0x03, 0x2D, 0x40,
                       0x00, 0x00, 0x1F, 0x64, 0x14, 0x05, 0x55, 0x00, 0x00, 0x00, 0x00,
                       0x03, 0x17, 0x26, 0x1E, 0x3D, 0xC4, 0x86, 0x18, 0x45, 0x00};

// Silver and the shifted hack both go by Gold's version, so the locator gets no hint that the
// hack's table has moved.
GameVersion VersionOf(Layout layout) {
  return layout == Layout::kCrystal ? GameVersion::kCrystal : GameVersion::kGold;
}

// An image written to a temporary file and opened as a ROM. The members' order matters: path is
// made from dir, and rom is destroyed before the directory it has its file in.
struct RomOnDisk {
  explicit RomOnDisk(const Bytes& image) {
    WriteFileBytes(path, image);
    rom.Open(path);
  }
  // Reads the file again rather than asking rom, so the tests compare what has reached the disk.
  Bytes Now() const { return ReadFileBytes(path); }

  TempDir dir;
  std::string path = dir.File("rom.gbc");
  RomFile rom;
};

// The shifted layout is the telling case: its table lies at 0x51B20 while Gold's known offset is
// 0x51B0B, so the right answer has to come from the address in the code.
TEST(BaseDataLocate, FoundThroughTheCodeInEveryLayout) {
  struct Case {
    Layout layout;
    long long offset;
  };
  for (const Case& c : {Case{Layout::kGold, 0x51B0B}, Case{Layout::kSilver, 0x51B0B},
                        Case{Layout::kCrystal, 0x51424}, Case{Layout::kShiftedGold, 0x51B20}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    const Bytes image = fixture::BuildSyntheticRom({.layout = c.layout});
    const TablePlace place = LocateLayout(image, VersionOf(c.layout))[Table::kBaseData];
    EXPECT_EQ(place.offset, c.offset);
    EXPECT_TRUE(place.found);
    EXPECT_TRUE(place.available());
  }
}

// The synthetic images' code: the bank switch, then the signature with the
// table's address, in bank 0; gone without the pointing code.
TEST(BaseDataLocate, TheSyntheticImagesCarryTheCode) {
  struct Case {
    Layout layout;
    Bytes code;  // from the bank switch
  };
  // The two bytes after 0x21 are the table's address, low byte first, within bank 0x14. Gold's 0B
  // 5B is 0x5B0B, which gives 0x14 * 0x4000 + 0x5B0B - 0x4000 = 0x51B0B; the same sum gives
  // 0x51424 for 24 54 and 0x51B20 for 20 5B.
  const std::vector<Case> cases = {
      {Layout::kGold,
       {0x3E, 0x14, 0xD7, 0xFA, 0x60, 0xCF, 0xFE, 0xFD, 0x28, 0x15, 0x3D, 0x01, 0x20, 0x00, 0x21,
        0x0B, 0x5B, 0xCD}},
      {Layout::kCrystal,
       {0x3E, 0x14, 0xD7, 0xFA, 0x60, 0xCF, 0xFE, 0xFD, 0x28, 0x15, 0x3D, 0x01, 0x20, 0x00, 0x21,
        0x24, 0x54, 0xCD}},
      {Layout::kShiftedGold,
       {0x3E, 0x14, 0xD7, 0xFA, 0x60, 0xCF, 0xFE, 0xFD, 0x28, 0x15, 0x3D, 0x01, 0x20, 0x00, 0x21,
        0x20, 0x5B, 0xCD}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    const fixture::BaseDataFacts& f = fixture::SyntheticBaseDataFacts(c.layout);
    // The signature starts at the 0xFE, six bytes after the bank switch: 3E 14 D7 and FA 60 CF
    // come before it.
    EXPECT_EQ(f.bank_switch, 0x0C06u);
    EXPECT_EQ(f.code, 0x0C0Cu);
    const Bytes image = fixture::BuildSyntheticRom({.layout = c.layout});
    EXPECT_EQ(Bytes(image.begin() + 0x0C06, image.begin() + 0x0C18), c.code);
    const Bytes bare = fixture::BuildSyntheticRom({.layout = c.layout, .pointing_code = false});
    // Leaving out the pointing code clears the routine's place but keeps the records, so the next
    // test can try the known offset by itself.
    EXPECT_EQ(Bytes(bare.begin() + 0x0C00, bare.begin() + 0x0C40), Bytes(0x40, 0));
    EXPECT_EQ(Bytes(bare.begin() + static_cast<std::ptrdiff_t>(f.table),
                    bare.begin() + static_cast<std::ptrdiff_t>(f.table) + 32),
              kBulbasaur);
  }
}

TEST(BaseDataLocate, WithoutTheCodeTheKnownOffsetWhereTheRecordsAreThere) {
  struct Case {
    Layout layout;
    long long offset;
    std::string missing;
  };
  for (const Case& c : {Case{Layout::kGold, 0x51B0B, ""}, Case{Layout::kCrystal, 0x51424, ""},
                        // The hack's records lie 0x15 bytes on: at 0x51B0B they fail the check.
                        Case{Layout::kShiftedGold, 0x51B0B, "not found"}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    const Bytes image = fixture::BuildSyntheticRom({.layout = c.layout, .pointing_code = false});
    const TablePlace place = LocateLayout(image, VersionOf(c.layout))[Table::kBaseData];
    EXPECT_EQ(place.offset, c.offset);
    // Not found here means not reached through the code. The place can still be usable, which an
    // empty missing text shows.
    EXPECT_FALSE(place.found);
    EXPECT_EQ(place.missing, c.missing);
  }
}

// The code in a bare image: the bank switch, then the signature, pointing
// at 14:5B0B.
void Code(Bytes& image, std::size_t at, std::uint8_t lo = 0x0B, std::uint8_t hi = 0x5B) {
  const Bytes code{0x3E, 0x14, 0xD7, 0xFA, 0x60, 0xCF, 0xFE, 0xFD, 0x28, 0x15,
                   0x3D, 0x01, 0x20, 0x00, 0x21, lo,   hi,   0xCD, 0x30, 0x30};
  std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// 251 records like Bulbasaur's from `at`, each with its species number.
void Records(Bytes& image, std::size_t at) {
  // Species n goes to index n - 1, so the table takes 251 * 32 = 8032 bytes from the start.
  // Everything but the species byte is the same in each record.
  for (int n = 1; n <= 251; ++n) {
    std::copy(kBulbasaur.begin(), kBulbasaur.end(),
              image.begin() + static_cast<std::ptrdiff_t>(at + 32 * (n - 1)));
    image[at + 32 * (n - 1)] = static_cast<std::uint8_t>(n);
  }
}

TEST(BaseDataLocate, TheCheckTellsTheRecordsFromOtherBytes) {
  struct Case {
    std::string what;
    std::function<void(Bytes&)> build;
    bool there;
  };
  // The cases show two signs, either of which is enough: every species byte in order, or every
  // record's types and picture size valid. A single bad byte spoils its sign for the whole table,
  // so the two faults of a failing case may sit in different records, as with species at index 200
  // and picture size at index 100. Byte 17 is the picture size and byte 8 the second type.
  const std::vector<Case> cases = {
      {"the records", [](Bytes& b) { Records(b, 0x51B0B); }, true},
      {"species out of order, types and sizes right",
       [](Bytes& b) {
         Records(b, 0x51B0B);
         for (int n = 1; n <= 251; ++n) b[0x51B0B + 32 * (n - 1)] = 0;
       },
       true},
      {"species in order, one picture size 0x44",
       [](Bytes& b) {
         Records(b, 0x51B0B);
         b[0x51B0B + 32 * 200 + 17] = 0x44;
       },
       true},
      {"one species out of order and a picture size 0x44",
       [](Bytes& b) {
         Records(b, 0x51B0B);
         b[0x51B0B + 32 * 200] = 7;
         b[0x51B0B + 32 * 100 + 17] = 0x44;
       },
       false},
      {"one species out of order and a type 0x1C",
       [](Bytes& b) {
         Records(b, 0x51B0B);
         b[0x51B0B + 32 * 200] = 7;
         b[0x51B0B + 32 * 250 + 8] = 0x1C;
       },
       false},
      {"the records one byte on", [](Bytes& b) { Records(b, 0x51B0C); }, false},
      {"zeros", [](Bytes&) {}, false},
      // Ten-byte name records of letters.
      {"names",
       [](Bytes& b) {
         for (std::size_t i = 0; i < 251 * 32; ++i) b[0x51B0B + i] = 0x80 + i % 10;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image(0x200000, 0);
    c.build(image);
    EXPECT_EQ(BaseDataLooksRight(image, 0x51B0B), c.there);
    // Through the code the same.
    Code(image, 0x0C00);
    // The code's default address leads to 0x51B0B, which is Gold's known offset too. When the
    // check fails there, falling back can't help, so found and available must agree.
    const TablePlace place = LocateLayout(image, GameVersion::kGold)[Table::kBaseData];
    EXPECT_EQ(place.found, c.there);
    EXPECT_EQ(place.available(), c.there);
  }
}

TEST(BaseDataLocate, TheCodeMustGiveOneTargetInItsBank) {
  struct Case {
    std::string what;
    std::function<void(Bytes&)> build;
    long long offset;  // -1: not found
  };
  // The address 0x6000 in bank 0x14 is 0x52000, where each image gets good records. 0x6020 is one
  // record later, which makes it a second target and not a repeat of the first.
  const std::vector<Case> cases = {
      {"one load", [](Bytes& b) { Code(b, 0x0C00, 0x00, 0x60); }, 0x52000},
      {"two loads, one target",
       [](Bytes& b) {
         Code(b, 0x0C00, 0x00, 0x60);
         Code(b, 0x0D00, 0x00, 0x60);
       },
       0x52000},
      {"two targets",
       [](Bytes& b) {
         Code(b, 0x0C00, 0x00, 0x60);
         Code(b, 0x0D00, 0x20, 0x60);
       },
       -1},
      {"no bank switch before it",
       [](Bytes& b) {
         Code(b, 0x0C00, 0x00, 0x60);
         // Overwrites the D7 of 3E 14 D7. The signature and the address stay whole, but nothing
         // now says which bank the address belongs to.
         b[0x0C02] = 0xCD;
       },
       -1},
      {"an address in bank 0", [](Bytes& b) { Code(b, 0x0C00, 0x00, 0x20); }, -1},
      {"the same bytes outside bank 0 beside the routine",
       [](Bytes& b) {
         Code(b, 0x0C00, 0x00, 0x60);
         Code(b, 0x4C00, 0x20, 0x60);
       },
       0x52000},
      {"the same bytes outside bank 0 alone", [](Bytes& b) { Code(b, 0x4C00, 0x00, 0x60); }, -1},
      // 251 records from 14:7000 would cross into the next bank.
      {"records past the bank's end",
       [](Bytes& b) {
         // Good records really are put there, so their contents can't be the reason for the
         // refusal: 0x53000 + 8032 is 0x54F60, past the bank's end at 0x54000. The usual table at
         // 0x52000 ends at 0x53F60 and fits.
         Records(b, 0x53000);
         Code(b, 0x0C00, 0x00, 0x70);
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image(0x200000, 0);
    Records(image, 0x52000);
    c.build(image);
    const TablePlace place = LocateLayout(image, GameVersion::kGold)[Table::kBaseData];
    // The offset is looked at only when found is set, because a place that wasn't found can still
    // carry the known offset.
    EXPECT_EQ(place.found ? place.offset : -1, c.offset);
  }
}

// Copies without a length check, so bytes must not be longer than a record; a shorter run leaves
// zeros behind it.
BaseRecord Record(const Bytes& bytes) {
  BaseRecord record{};
  std::copy(bytes.begin(), bytes.end(), record.begin());
  return record;
}

TEST(BaseDataRecord, BulbasaursFields) {
  const BaseRecord bulbasaur = Record(kBulbasaur);
  std::vector<std::string> shown;
  for (const BaseDataField& field : kBaseDataFields)
    shown.push_back(std::string(field.field.name) + " " + BaseFieldText(field, bulbasaur));
  // Pins the fields' order as well as their text, since the list is built by walking
  // kBaseDataFields. Egg steps are shown as the byte and as steps, 20 * 256 = 5120.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "species 1",
                       "HP 45",
                       "attack 49",
                       "defence 49",
                       "speed 45",
                       "special attack 65",
                       "special defence 65",
                       "type 1 22",
                       "type 2 3",
                       "catch rate 45",
                       "base experience 64",
                       "item 1 0",
                       "item 2 0",
                       "gender ratio 12.5 % female",
                       "byte 14 100",
                       "egg steps 20 (5120 steps)",
                       "byte 16 5",
                       "picture size 0x55",
                       "unused 00 00 00 00",
                       "growth rate medium slow",
                       "egg group 1 Monster",
                       "egg group 2 Grass",
                   }));
  EXPECT_EQ(PictureSize(bulbasaur), 0x55);
  EXPECT_EQ(FrontPictureWidth(bulbasaur), 5);
  // Byte 24 is 0x26: TM02, TM03 and TM06; byte 30 0x45: TM49, HM01, HM05.
  std::vector<std::string> learnt;
  // Entries 1 to 50 are the TMs and 51 to 57 the HMs. Entry e is bit (e - 1) % 8 of byte 24 + (e -
  // 1) / 8, so HM01, entry 51, is bit 2 of byte 30.
  for (int entry = 1; entry <= 57; ++entry) {
    if (LearnsTmHm(bulbasaur, entry)) learnt.push_back(TmHmEntryName(entry));
  }
  EXPECT_EQ(learnt, (std::vector<std::string>{"TM02", "TM03", "TM06", "TM10", "TM11", "TM12",
                                              "TM13", "TM17", "TM19", "TM20", "TM21", "TM22",
                                              "TM27", "TM31", "TM32", "TM34", "TM35", "TM40",
                                              "TM44", "TM45", "TM49", "HM01", "HM05"}));
}

TEST(BaseDataRecord, FieldsChangeInsideTheirRangesOnly) {
  struct Case {
    std::string_view field;
    int value;
    bool taken;
    int byte;  // the byte's value after it
    int at;
  };
  // A refused value must leave the byte as it was, so those rows repeat the template's byte. The
  // egg group rows also show that one half of byte 23 changes without the other: group 2 set to 14
  // turns 0x17 into 0x1E. Gender ratio takes particular values and not a range: 254 and 255 pass,
  // 100 doesn't.
  const std::vector<Case> cases = {
      {"HP", 255, true, 0xFF, 1},
      {"HP", 0, false, 0x2D, 1},
      {"special defence", 1, true, 0x01, 6},
      {"type 2", 0x1B, true, 0x1B, 8},
      {"type 2", 0x1C, false, 0x03, 8},
      {"item 1", 0, true, 0x00, 11},
      {"item 2", 255, true, 0xFF, 12},
      {"gender ratio", 254, true, 0xFE, 13},
      {"gender ratio", 255, true, 0xFF, 13},
      {"gender ratio", 100, false, 0x1F, 13},
      {"egg steps", 0, true, 0x00, 15},
      {"growth rate", 5, true, 0x05, 22},
      {"growth rate", 6, false, 0x03, 22},
      {"egg group 1", 15, true, 0xF7, 23},
      {"egg group 2", 14, true, 0x1E, 23},
      {"egg group 2", 0, false, 0x17, 23},
      {"species", 2, false, 0x01, 0},
      {"byte 14", 99, false, 0x64, 14},
      {"byte 16", 6, false, 0x05, 16},
      {"picture size", 0x66, false, 0x55, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    BaseRecord record = Record(kBulbasaur);
    for (const BaseDataField& field : kBaseDataFields) {
      if (field.field.name != c.field) continue;
      EXPECT_EQ(SetBaseFieldValue(record, field, c.value), c.taken);
    }
    EXPECT_EQ(record[static_cast<std::size_t>(c.at)], c.byte);
    // Rebuilds the expected record from the template with that one byte set, so the comparison
    // catches a setter that also touches a neighbour.
    BaseRecord others = Record(kBulbasaur);
    others[static_cast<std::size_t>(c.at)] = static_cast<std::uint8_t>(c.byte);
    EXPECT_EQ(record, others);
  }
}

// Entries 1 and 8 are the two ends of byte 24, giving 0x81, and entry 9 starts byte 25. Entries 57
// and 60 are bits 0 and 3 of byte 31, giving 0x09. Clearing entry 8 afterwards must leave entry 1
// set.
TEST(BaseDataRecord, TheTmHmBitsFromTheLowestBitOfByte24) {
  BaseRecord record{};
  SetLearnsTmHm(record, 1, true);
  SetLearnsTmHm(record, 8, true);
  SetLearnsTmHm(record, 9, true);
  SetLearnsTmHm(record, 57, true);
  SetLearnsTmHm(record, 60, true);
  EXPECT_EQ(Bytes(record.begin() + 24, record.end()),
            (Bytes{0x81, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09}));
  SetLearnsTmHm(record, 8, false);
  EXPECT_EQ(record[24], 0x01);
}

TEST(BaseDataRead, EveryRecordAtItsPlace) {
  for (const Layout layout : {Layout::kGold, Layout::kCrystal, Layout::kShiftedGold}) {
    SCOPED_TRACE(static_cast<int>(layout));
    RomOnDisk file(fixture::BuildSyntheticRom({.layout = layout}));
    const RomLayout found = LocateLayout(file.rom.bytes(), VersionOf(layout));
    const std::vector<BaseRecord> records = ReadBaseData(file.rom, found);
    // One more than the 251 species: index 0 stands before the first species, so a record's index
    // is its species number.
    ASSERT_EQ(records.size(), 252u);
    EXPECT_EQ(records[1], Record(kBulbasaur));
    EXPECT_EQ(records[251][0], 251);
    EXPECT_EQ(Bytes(records[25].begin(), records[25].begin() + 9),
              (Bytes{0x19, 35, 55, 30, 90, 50, 40, 0x17, 0x17}));
    EXPECT_EQ(FrontPictureWidth(file.rom, found, 1), 5);
    // The table's extent in the image is 251 * 32 = 8032 bytes; the extra element at index 0 has
    // no bytes there.
    EXPECT_EQ(BaseDataBytes(found).front().count, 8032);
  }
}

TEST(BaseDataWrite, OnlyTheChangedBytesThatMayChange) {
  const Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kCrystal});
  RomOnDisk file(image);
  const RomLayout layout = LocateLayout(file.rom.bytes(), GameVersion::kCrystal);
  std::vector<BaseRecord> edited = ReadBaseData(file.rom, layout);
  // Writing back what was just read must leave the file byte for byte the same.
  WriteChangedBaseData(file.rom, layout, GameVersion::kCrystal, edited);
  EXPECT_EQ(file.Now(), image);

  edited[1][4] = 46;               // speed
  edited[2][0] = 9;                // the species byte: never
  edited[2][14] = 1;               // never
  edited[2][16] = 1;               // never
  edited[2][17] = 0x77;            // never
  edited[2][20] = 1;               // never
  edited[251][31] ^= 0x08 | 0x10;  // tutor bit 59 (entry 60), and bit 60 past the entries
  // The edits mix bytes that may change with ones that may not, and the write has to drop the
  // latter without refusing the rest. In the last byte it must even split a single edit: bit 3 is
  // written and bit 4, beyond entry 60, is left as it was.
  WriteChangedBaseData(file.rom, layout, GameVersion::kCrystal, edited);
  const Bytes now = file.Now();
  // Record 1 starts at 0x51424, so its speed is at 0x51428. The other offset is the last byte of
  // record 251, at index 250 in the image; nothing from record 2 may show up.
  EXPECT_EQ(DiffOffsets(image, now), (std::vector<std::size_t>{0x51428, 0x51424 + 32 * 250 + 31}));
  EXPECT_EQ(now[0x51428], 46);
  EXPECT_EQ(now[0x51424 + 32 * 250 + 31], image[0x51424 + 32 * 250 + 31] ^ 0x08);

  // Gold's records hold no tutor bits: entry 58 is not written.
  RomOnDisk gold(fixture::BuildSyntheticRom());
  const RomLayout gold_layout = LocateLayout(gold.rom.bytes(), GameVersion::kGold);
  std::vector<BaseRecord> gold_records = ReadBaseData(gold.rom, gold_layout);
  SetLearnsTmHm(gold_records[1], 58, true);
  WriteChangedBaseData(gold.rom, gold_layout, GameVersion::kGold, gold_records);
  // A fresh build can stand for the untouched image because the builder gives the same bytes each
  // time.
  EXPECT_EQ(gold.Now(), fixture::BuildSyntheticRom());
}

TEST(BaseDataDiff, FieldsAndTmHmBitsInTheGamesTerms) {
  TempDir dir;
  Bytes old_image = fixture::BuildSyntheticRom();
  Bytes new_image = old_image;
  // Species 25 is the 25th record, 24 records after the table's start. Its made-up name in the
  // image is FENDER, which is what the report prints.
  const std::size_t pikachu = 0x51B0B + 32 * 24;
  new_image[pikachu + 4] = 100;         // speed 90
  new_image[pikachu + 13] = 0xFF;       // gender ratio
  new_image[pikachu + 22] = 5;          // growth rate
  new_image[pikachu + 11] = 1;          // item 1
  // TM24 is bit 23 counted from byte 24: bit 7 of the third TM byte. The flip sets it, as the
  // report's \"no -> yes\" shows.
  new_image[pikachu + 24 + 2] ^= 0x80;  // TM24
  new_image[pikachu + 17] = 0x77;
  new_image[pikachu + 7] = 0x14;  // type 1
  WriteFileBytes(dir.File("old.gbc"), old_image);
  WriteFileBytes(dir.File("new.gbc"), new_image);
  RomFile old_rom, new_rom;
  old_rom.Open(dir.File("old.gbc"), RomAccess::kReadOnly);
  new_rom.Open(dir.File("new.gbc"), RomAccess::kReadOnly);
  const DiffSide old_side(old_rom, GameVersion::kGold);
  const DiffSide new_side(new_rom, GameVersion::kGold);
  DiffReport report(old_image.size());
  DiffBaseData(old_side, new_side, report);
  // The lines follow the order of the fields in the record and not that of the edits above: type
  // 1, changed last, comes second. TMs come after all fields. Picture size is reported here
  // although WriteChangedBaseData leaves it alone.
  EXPECT_EQ(report.TakeLines(), (std::vector<std::string>{
                                    "FENDER speed: 90 -> 100",
                                    "FENDER type 1: ELECTRIC -> FIRE",
                                    "FENDER item 1: none -> MARBLE",
                                    "FENDER gender ratio: 75 % female -> no gender",
                                    "FENDER picture size: 0x66 -> 0x77",
                                    "FENDER growth rate: slightly fast -> slow",
                                    "FENDER learns TM24 MUD WALL: no -> yes",
                                }));
  // The whole table is claimed, not just the seven bytes that differ. Its last byte is 8031 past
  // the first, and the bytes on either side must stay unclaimed.
  EXPECT_TRUE(report.Claimed(0x51B0B));
  EXPECT_TRUE(report.Claimed(0x51B0B + 8031));
  EXPECT_FALSE(report.Claimed(0x51B0B + 8032));
  EXPECT_FALSE(report.Claimed(0x51B0A));
}

}  // namespace
}  // namespace gsedit
