// The type names' module: the table found through its code in every layout,
// at the known offset without the code, refused where its check fails; the
// names as shown, a name shared by the unused types, and the category that
// follows from a type.

#include "rom/tables/type_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rom/layout.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text/code_table.h"

namespace gsedit {
namespace {

using fixture::Bytes;
using fixture::Layout;
using testing::TempDir;
using testing::WriteFileBytes;

struct OpenImage {
  explicit OpenImage(const Bytes& bytes) {
    WriteFileBytes(path, bytes);
    rom.Open(path, RomAccess::kReadOnly);
  }
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  RomFile rom;
};

GameVersion VersionOf(Layout layout) {
  return layout == Layout::kCrystal ? GameVersion::kCrystal : GameVersion::kGold;
}

void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST(TypeNames, FoundThroughTheCodeInEveryLayout) {
  struct Case {
    Layout layout;
    long long offset;
  };
  for (const Case& c : {Case{Layout::kGold, 0x509AE}, Case{Layout::kSilver, 0x509AE},
                        Case{Layout::kCrystal, 0x5097B}, Case{Layout::kShiftedGold, 0x509B4}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    OpenImage open(fixture::BuildSyntheticRom({.layout = c.layout}));
    const RomLayout layout = LocateLayout(open.rom.bytes(), VersionOf(c.layout));
    EXPECT_EQ(layout[Table::kTypeNames].offset, c.offset);
    EXPECT_TRUE(layout[Table::kTypeNames].found);
    const TypeNames names(open.rom, layout, BuildCodeToText());
    EXPECT_EQ(names.TypeName(0x00), "NORMAL");
    EXPECT_EQ(names.TypeName(0x09), "STEEL");
    EXPECT_EQ(names.TypeName(0x0A), "NORMAL");  // unused: NORMAL's name
    EXPECT_EQ(names.TypeName(0x13), "???");
    EXPECT_EQ(names.TypeName(0x14), "FIRE");
    EXPECT_EQ(names.TypeName(0x1B), "DARK");
    EXPECT_EQ(names.TypeName(0x1C), "type 28");
  }
}

TEST(TypeNames, AtTheKnownOffsetOnlyWhereTheTableIsThere) {
  struct Case {
    Layout layout;
    long long offset;
    bool available;
  };
  // Without the code: Gold's and Crystal's tables at their known offsets; the
  // hack's moved, so Gold's offset reads pointers from the middle of others.
  for (const Case& c : {Case{Layout::kGold, 0x509AE, true}, Case{Layout::kCrystal, 0x5097B, true},
                        Case{Layout::kShiftedGold, 0x509AE, false}}) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    const Bytes image = fixture::BuildSyntheticRom({.layout = c.layout, .pointing_code = false});
    const RomLayout layout = LocateLayout(image, VersionOf(c.layout));
    EXPECT_EQ(layout[Table::kTypeNames].offset, c.offset);
    EXPECT_FALSE(layout[Table::kTypeNames].found);
    EXPECT_EQ(layout[Table::kTypeNames].available(), c.available);
  }
}

TEST(TypeNames, CodeLeadingToAnotherTablesBytesIsNotFollowed) {
  // The only signature points at the evolution pointers (10:67BD): near
  // pointers too, but to lists, not names. The known offset is taken.
  Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kGold, .pointing_code = false});
  Put(image, 0x40F00, {0x21, 0xBD, 0x67, 0x5F, 0x16, 0x00, 0x19, 0x19, 0x2A, 0x66, 0x6F, 0x11});
  RomLayout layout = LocateLayout(image, GameVersion::kGold);
  EXPECT_EQ(layout[Table::kTypeNames].offset, 0x509AE);
  EXPECT_FALSE(layout[Table::kTypeNames].found);
  EXPECT_TRUE(layout[Table::kTypeNames].available());

  // Beside the real code it makes two targets: neither is followed either.
  image = fixture::BuildSyntheticRom({.layout = Layout::kShiftedGold});
  Put(image, 0x40F00, {0x21, 0xBD, 0x67, 0x5F, 0x16, 0x00, 0x19, 0x19, 0x2A, 0x66, 0x6F, 0x11});
  layout = LocateLayout(image, GameVersion::kGold);
  EXPECT_FALSE(layout[Table::kTypeNames].found);
  EXPECT_FALSE(layout[Table::kTypeNames].available());
}

TEST(TypeNames, OwnedBytesAreThePointersAndEachNameOnce) {
  OpenImage open(fixture::BuildSyntheticRom());
  const RomLayout layout = LocateLayout(open.rom.bytes(), GameVersion::kGold);
  const OwnedBytes runs = TypeNameBytes(open.rom, layout);
  ASSERT_EQ(runs.size(), 1u + 28u);
  EXPECT_EQ(runs[0].offset, 0x509AE);
  EXPECT_EQ(runs[0].count, 56);
  EXPECT_EQ(runs[1].offset, 0x509E6);  // NORMAL, 0x50
  EXPECT_EQ(runs[1].count, 7);
  EXPECT_EQ(runs[11].offset, 0x509E6);  // type 0x0A shares it
}

TEST(TypeNames, DiffTellsANameThatReadsOtherwise) {
  Bytes image = fixture::BuildSyntheticRom();
  TempDir dir;
  WriteFileBytes(dir.File("old.gbc"), image);
  Put(image, 0x509FD, {0x95, 0x84, 0x8D, 0x8E, 0x8C, 0x50});  // POISON (type 3): VENOM
  WriteFileBytes(dir.File("new.gbc"), image);
  RomFile old_rom, new_rom;
  old_rom.Open(dir.File("old.gbc"), RomAccess::kReadOnly);
  new_rom.Open(dir.File("new.gbc"), RomAccess::kReadOnly);
  const DiffSide old_side(old_rom, GameVersion::kGold);
  const DiffSide new_side(new_rom, GameVersion::kGold);
  DiffReport report(image.size());
  DiffTypeNames(old_side, new_side, report);
  EXPECT_EQ(report.TakeLines(), std::vector<std::string>{"type 3 name: POISON -> VENOM"});
  EXPECT_TRUE(report.Claimed(0x509AE));
  EXPECT_TRUE(report.Claimed(0x50A03));  // the old name's 0x50
}

TEST(TypeCategory, FollowsFromTheType) {
  struct Case {
    int type;
    std::string_view category;
  };
  for (const Case& c :
       {Case{0x00, "physical"}, Case{0x09, "physical"}, Case{0x13, "none (??? type)"},
        Case{0x14, "special"}, Case{0x1B, "special"}}) {
    EXPECT_EQ(CategoryName(CategoryOfType(c.type)), c.category) << c.type;
  }
}

}  // namespace
}  // namespace gsedit
