// The wild Pokemon lists' module: the six lists found through the grass and
// water code in every layout or at the known offsets, the check for sense,
// the records' fields, writing changed bytes in place, the bytes the lists
// own and their --diff lines.

#include "rom/tables/wild_mons.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "rom/tables/map_names.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::Layout;
using testing::DiffOffsets;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

GameVersion VersionOf(Layout layout) {
  return layout == Layout::kCrystal  ? GameVersion::kCrystal
         : layout == Layout::kSilver ? GameVersion::kSilver
                                     : GameVersion::kGold;
}

struct Opened {
  explicit Opened(const Bytes& image, GameVersion version = GameVersion::kGold,
                  RomAccess access = RomAccess::kReadWrite) {
    WriteFileBytes(path, image);
    rom.Open(path, access);
    layout = LocateLayout(rom.bytes(), version);
  }
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  RomFile rom;
  RomLayout layout;
};

// Johto grass, Johto water, Kanto grass, Kanto water, swarm grass, swarm water.
struct Placed {
  Layout layout;
  std::array<long long, 6> offsets;
  std::array<std::size_t, 6> records;
  long long free;
};

const std::vector<Placed>& Places() {
  static const std::vector<Placed> places{
      {Layout::kGold,
       {0x2AB35, 0x2B669, 0x2B7C0, 0x2BD43, 0x2BE1C, 0x2BED9},
       {61, 38, 30, 24, 4, 1},
       285},
      {Layout::kSilver,
       {0x2AB35, 0x2B669, 0x2B7C0, 0x2BD43, 0x2BE1C, 0x2BED9},
       {61, 38, 30, 24, 4, 1},
       285},
      {Layout::kCrystal,
       {0x2A5E9, 0x2B11D, 0x2B274, 0x2B7F7, 0x2B8D0, 0x2B92F},
       {61, 38, 30, 24, 2, 0},
       790},
      {Layout::kShiftedGold,
       {0x2AB3A, 0x2B66E, 0x2B7C5, 0x2BD48, 0x2BE21, 0x2BEDE},
       {61, 38, 30, 24, 4, 1},
       280},
  };
  return places;
}

TEST(WildMonsLocate, EachListThroughTheCodeInEveryLayout) {
  for (const Placed& p : Places()) {
    SCOPED_TRACE(static_cast<int>(p.layout));
    Opened o(fixture::BuildSyntheticRom({.layout = p.layout}), VersionOf(p.layout));
    for (std::size_t i = 0; i < kWildTables.size(); ++i) {
      const TablePlace& place = o.layout[kWildTables[i]];
      EXPECT_EQ(place.offset, p.offsets[i]) << TableName(kWildTables[i]);
      EXPECT_TRUE(place.found);
      EXPECT_TRUE(place.available());
      EXPECT_EQ(ReadWildList(o.rom, o.layout, kWildTables[i]).records.size(), p.records[i]);
    }
    EXPECT_EQ(WildBankFreeSpace(o.rom.bytes()), p.free);
  }
}

// Without the code: the known offsets where the lists are there (Gold,
// Crystal); the hack's moved lists are not there at Gold's offsets.
TEST(WildMonsLocate, WithoutTheCodeTheKnownOffsetsWhereTheListsPassTheirCheck) {
  for (const Layout layout : {Layout::kGold, Layout::kCrystal, Layout::kShiftedGold}) {
    SCOPED_TRACE(static_cast<int>(layout));
    Opened o(fixture::BuildSyntheticRom({.layout = layout, .pointing_code = false}),
             VersionOf(layout));
    for (const Table table : kWildTables) {
      const TablePlace& place = o.layout[table];
      EXPECT_FALSE(place.found);
      EXPECT_EQ(place.available(), layout != Layout::kShiftedGold) << TableName(table);
      EXPECT_EQ(ReadWildList(o.rom, o.layout, table).records.empty(),
                layout == Layout::kShiftedGold ||
                    (layout == Layout::kCrystal && table == Table::kSwarmWaterWildMons));
    }
  }
}

// The check for sense: the bytes of one water record and the 0xFF after it.
TEST(WildMonsCheck, RecordsOfMapsLevelsAndSpeciesEndedInTheirBank) {
  struct Case {
    const char* what;
    Bytes water;
    bool there;
  };
  const std::vector<Case> cases{
      {"well formed", {3, 29, 10, 1, 1, 50, 251, 100, 7, 0xFF}, true},
      {"no records", {0xFF}, true},
      {"group 0", {0, 29, 10, 1, 1, 50, 251, 100, 7, 0xFF}, false},
      {"map 0", {3, 0, 10, 1, 1, 50, 251, 100, 7, 0xFF}, false},
      {"level 0", {3, 29, 10, 0, 1, 50, 251, 100, 7, 0xFF}, false},
      {"level 101", {3, 29, 10, 1, 1, 50, 251, 101, 7, 0xFF}, false},
      {"species 0", {3, 29, 10, 1, 1, 50, 0, 100, 7, 0xFF}, false},
      {"species 252", {3, 29, 10, 1, 1, 50, 252, 100, 7, 0xFF}, false},
      {"no end", {3, 29, 10, 1, 1, 50, 251, 100, 7, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record placed so that the list's last byte is its bank's last byte.
    Bytes image(0x2C000 + 0x100, 0);
    const std::size_t at = 0x2C000 - c.water.size();
    std::copy(c.water.begin(), c.water.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    const auto end = WildListEnd(image, static_cast<long long>(at), WildKind::kWater);
    EXPECT_EQ(end.has_value(), c.there);
    if (c.there) {
      EXPECT_EQ(*end, 0x2C000);
    }
  }
  // A grass list's 47-byte records: the same water bytes are no grass record.
  const Bytes water{3, 29, 10, 1, 1, 50, 251, 100, 7, 0xFF};
  EXPECT_FALSE(WildListEnd(water, 0, WildKind::kGrass));
}

TEST(WildMonsRead, TheFieldsOfARecord) {
  Opened o(fixture::BuildSyntheticRom());
  const WildList johto = ReadWildList(o.rom, o.layout, Table::kJohtoGrassWildMons);
  ASSERT_EQ(johto.records.size(), 61u);
  const WildRecord& first = johto.records[0];
  EXPECT_EQ(first.offset(), 0x2AB35);
  EXPECT_EQ(MapLabel(GameVersion::kGold, first.group(), first.map()), "ROUTE_29");
  EXPECT_EQ(std::vector<int>({first.Rate(0), first.Rate(1), first.Rate(2)}),
            std::vector<int>({0, 255, 20}));
  EXPECT_EQ(first.Level(0, 0), 1);
  EXPECT_EQ(first.Species(0, 0), 1);
  EXPECT_EQ(first.Level(2, 6), 100);
  EXPECT_EQ(first.Species(2, 6), 251);
  const WildRecord& ilex = johto.records[1];
  EXPECT_EQ(ilex.offset(), 0x2AB64);
  EXPECT_EQ(ilex.group(), 3);
  EXPECT_EQ(ilex.map(), 44);
  EXPECT_EQ(ilex.Level(1, 0), 64);
  EXPECT_EQ(ilex.Species(1, 0), 166);
  const WildList water = ReadWildList(o.rom, o.layout, Table::kJohtoWaterWildMons);
  EXPECT_EQ(water.records[0].Slots(), 3);
  EXPECT_EQ(water.records[0].Rates(), 1);
  EXPECT_EQ(water.records[0].bytes().size(), 9u);
  EXPECT_EQ(MapLabel(GameVersion::kCrystal, 3, 37), "UNION_CAVE_1F");
  EXPECT_EQ(MapLabel(GameVersion::kGold, 3, 37),
            "OLIVINE_LIGHTHOUSE_4F");  // Gold numbers maps otherwise
  EXPECT_EQ(MapLabel(GameVersion::kGold, 19, 9), "MAP 19:9");
}

// Only the bytes that differ, at the records' places, in one write.
TEST(WildMonsWrite, OnlyTheChangedBytes) {
  const Bytes image = fixture::BuildSyntheticRom();
  Opened o(image);
  std::vector<WildList> loaded;
  for (const Table table : kWildTables) loaded.push_back(ReadWildList(o.rom, o.layout, table));
  std::vector<WildList> edited = loaded;
  edited[0].records[1].SetLevel(1, 0, 65);
  edited[0].records[1].SetSpecies(1, 0, 166);  // as it was
  edited[3].records[0].SetRate(0, 200);
  edited[4].records[3].SetSpecies(2, 6, 9);
  WriteChangedWildLists(o.rom, loaded, edited);
  o.rom.Close();
  const Bytes after = ReadFileBytes(o.path);
  EXPECT_EQ(DiffOffsets(image, after), (std::vector<std::size_t>{0x2AB77, 0x2BD45, 0x2BED7}));
  EXPECT_EQ(after[0x2AB77], 65);
  EXPECT_EQ(after[0x2BD45], 200);
  EXPECT_EQ(after[0x2BED7], 9);

  Opened same(image);
  WriteChangedWildLists(same.rom, loaded, loaded);
  same.rom.Close();
  EXPECT_EQ(ReadFileBytes(same.path), image);
}

TEST(WildMonsOwnedBytes, EachListWithItsEnd) {
  Opened o(fixture::BuildSyntheticRom({.layout = Layout::kCrystal}), GameVersion::kCrystal);
  const OwnedBytes johto = WildListBytes(o.rom, o.layout, Table::kJohtoGrassWildMons);
  ASSERT_EQ(johto.size(), 1u);
  EXPECT_EQ(johto[0].offset, 0x2A5E9);
  EXPECT_EQ(johto[0].count, 61 * 47 + 1);
  const OwnedBytes swarm = WildListBytes(o.rom, o.layout, Table::kSwarmWaterWildMons);
  ASSERT_EQ(swarm.size(), 1u);
  EXPECT_EQ(swarm[0].count, 1);
}

TEST(WildMonsDiff, SlotsAndRatesInTheGamesTerms) {
  const Bytes gold = fixture::BuildSyntheticRom();
  Bytes changed = gold;
  changed[0x2AB77] = 65;       // ILEX_FOREST day slot 1's level
  changed[0x2AB78] = 1;        // and species
  changed[0x2AB35 + 4] = 21;   // ROUTE_29's night rate
  changed[0x2B669 + 2] = 200;  // UNION_CAVE_1F's water rate
  changed[0x2BED9 + 3] = 5;    // the swarm water record's first level
  TempDir dir;
  WriteFileBytes(dir.File("old.gbc"), gold);
  WriteFileBytes(dir.File("new.gbc"), changed);
  RomFile old_rom, new_rom;
  old_rom.Open(dir.File("old.gbc"), RomAccess::kReadOnly);
  new_rom.Open(dir.File("new.gbc"), RomAccess::kReadOnly);
  const DiffSide old_side(old_rom, GameVersion::kGold);
  const DiffSide new_side(new_rom, GameVersion::kGold);
  DiffReport report(static_cast<std::size_t>(old_rom.size()));
  DiffWildMons(old_side, new_side, report);
  EXPECT_EQ(report.TakeLines(),
            (std::vector<std::string>{
                "ROUTE_29 night rate: 20 -> 21",
                "ILEX_FOREST day slot 1: level 64 WOLSLOT -> level 65 BRAMBLIN",
                "UNION_CAVE_1F water rate: 10 -> 200",
                "swarm UNION_CAVE_B1F water slot 1: level 91 TAVWING -> level 5 TAVWING",
            }));
  EXPECT_TRUE(report.Claimed(0x2AB35));
  EXPECT_TRUE(report.Claimed(0x2BEE2));  // the swarm water list's 0xFF
  EXPECT_FALSE(report.Claimed(0x2BEE3));
}

}  // namespace
}  // namespace gsedit
