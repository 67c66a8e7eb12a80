// The wild Pokemon editor on the synthetic images: keys in, screen rows and
// the bytes of the file out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/rom_diff.h"
#include "rom/rom_file.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using fixture::Layout;

constexpr std::uint8_t kGrey = 0x07;
constexpr std::uint8_t kRed = 0x04;

std::vector<std::string> Rows(const Snapshot& s, int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(s.Trimmed(r));
  return rows;
}

void Down(ScriptedHost& host, int times) {
  for (int i = 0; i < times; ++i) host.Key(keys::kDown);
}

std::vector<std::string> Diff(const Scenario& s) {
  RomFile old_rom, new_rom;
  WriteFileBytes(s.dir().File("before.gbc"), s.original());
  old_rom.Open(s.dir().File("before.gbc"), RomAccess::kReadOnly);
  new_rom.Open(s.path(), RomAccess::kReadOnly);
  return DiffImages(old_rom, new_rom);
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The first screen, in Gold's and in Crystal's map numbers.
TEST(WildMonsEditor, ShowsARecordWithItsRatesAndSlots) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Mark("menu").Key("B").Mark("grass").Key(keys::kRight).Mark("water").Key("q");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("menu").Trimmed(9, 41, 80), "B) Wild Pokemon");
  const Snapshot& grass = s.host.At("grass");
  EXPECT_EQ(Rows(grass, 1, 14),
            (std::vector<std::string>{
                "Wild Pokemon Editor",
                "List: Johto grass (61 records)",
                "Map: ROUTE_29 (group 24, map 3), record 1 of 61",
                "",
                "             Morning               Day                   Night",
                "Rate         0   (0.0 %)           255 (99.6 %)          20  (7.8 %)",
                "Slot 1 30%   L1   BRAMBLIN         L51  QUILBLIN         L100 HARDER",
                "Slot 2 30%   L9   KELWING          L58  ZEPWING          L8   PELZAR",
                "Slot 3 20%   L16  SKOTUFF          L65  KELVOLT          L15  ZEPVOLT",
                "Slot 4 10%   L23  DROSLOT          L72  SKOSLOT          L22  KELTUFF",
                "Slot 5 5%    L30  NIXPIP           L79  DRORACK          L29  SKORACK",
                "Slot 6 4%    L37  WOLMIT           L86  NIXNOX           L36  DROPIP",
                "Slot 7 1%    L44  HARLUX           L93  WOLLUX           L100 YARZAR",
                "",
            }));
  EXPECT_EQ(grass.Trimmed(19), "Up/Down choose, Left/Right change, Enter types a value");
  EXPECT_EQ(grass.Trimmed(20), "Press Esc to save and quit, Q to quit without saving");
  EXPECT_EQ(grass.Attr(2, 7), kRed);  // the list, chosen
  EXPECT_EQ(grass.Attr(3, 6), kGrey);
  EXPECT_EQ(Rows(s.host.At("water"), 2, 9),
            (std::vector<std::string>{
                "List: Johto water (38 records)",
                "Map: UNION_CAVE_1F (group 3, map 29), record 1 of 38",
                "",
                "",
                "Rate         10  (3.9 %)",
                "Slot 1 60%   L99  SKOZAR",
                "Slot 2 30%   L7   DROWING",
                "Slot 3 10%   L14  NIXTUFF",
            }));
  EXPECT_EQ(s.Bytes()[0x2AB35], 24);
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

struct Placed {
  Layout layout;
  std::string ilex_row;      // row 3 on Johto grass record 2
  std::size_t day_level;     // that record's day slot 1: the level, the species after it
  std::size_t morning_rate;  // Johto grass record 1's morning rate
  std::size_t water_rate;    // Johto water record 1's rate
};

const std::vector<Placed> kPlaced{
    {Layout::kGold, "Map: ILEX_FOREST (group 3, map 44), record 2 of 61", 0x2AB77, 0x2AB37,
     0x2B66B},
    {Layout::kCrystal, "Map: ILEX_FOREST (group 3, map 52), record 2 of 61", 0x2A62B, 0x2A5EB,
     0x2B11F},
    {Layout::kShiftedGold, "Map: ILEX_FOREST (group 3, map 44), record 2 of 61", 0x2AB7C, 0x2AB3C,
     0x2B670},
};

// A level stepped and a species typed by name: those two bytes, nothing else.
TEST(WildMonsEditor, AnInPlaceSlotChangeIsItsBytesOnly) {
  for (const Placed& p : kPlaced) {
    SCOPED_TRACE(static_cast<int>(p.layout));
    Scenario s(fixture::BuildSyntheticRom({.layout = p.layout}));
    s.host.Key("B").Key(keys::kDown).Key(keys::kRight);
    Down(s.host, 6);  // the day's slot 1 level
    s.host.Key(keys::kRight).Key(keys::kDown).Key(keys::kEnter).Line("bramblin").Mark("changed");
    s.host.Key(keys::kEsc);
    ASSERT_TRUE(RunToQuit(s));
    const Snapshot& changed = s.host.At("changed");
    EXPECT_EQ(changed.Trimmed(3), p.ilex_row);
    EXPECT_EQ(changed.Trimmed(7),
              "Slot 1 30%   L15  HARSLOT          L65  BRAMBLIN         L14  NIXTUFF");
    EXPECT_EQ(changed.Attr(7, 41), kRed);  // the species, still chosen
    const auto bytes = s.Bytes();
    EXPECT_EQ(bytes[p.day_level], 65);
    EXPECT_EQ(bytes[p.day_level + 1], 1);
    EXPECT_TRUE(s.UnexpectedChanges({{p.day_level, p.day_level + 1}}).empty());
    EXPECT_TRUE(Has(Diff(s), "ILEX_FOREST day slot 1: level 64 WOLSLOT -> level 65 BRAMBLIN"));
  }
}

// A rate stepped past 0 to 255, a water rate typed: the % per step follows.
TEST(WildMonsEditor, RatesSteppedAndTyped) {
  for (const Placed& p : kPlaced) {
    SCOPED_TRACE(static_cast<int>(p.layout));
    Scenario s(fixture::BuildSyntheticRom({.layout = p.layout}));
    s.host.Key("B");
    Down(s.host, 2);
    s.host.Key(keys::kLeft).Mark("stepped").Key(keys::kUp).Key(keys::kUp).Key(keys::kRight);
    Down(s.host, 2);
    s.host.Key(keys::kEnter).Line("200").Mark("typed").Key(keys::kEsc);
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("stepped").Trimmed(6),
              "Rate         255 (99.6 %)          255 (99.6 %)          20  (7.8 %)");
    EXPECT_EQ(s.host.At("typed").Trimmed(6), "Rate         200 (78.1 %)");
    const auto bytes = s.Bytes();
    EXPECT_EQ(bytes[p.morning_rate], 255);
    EXPECT_EQ(bytes[p.water_rate], 200);
    EXPECT_TRUE(
        s.UnexpectedChanges({{p.morning_rate, p.morning_rate}, {p.water_rate, p.water_rate}})
            .empty());
  }
}

// Values out of range and names of nothing are refused with a message and
// change nothing; a map is found by its name or its numbers.
TEST(WildMonsEditor, RefusalsChangeNothing) {
  struct Case {
    int field;  // Downs from the list
    std::string typed;
    std::string message;  // row 22
    std::string map_row;  // row 3 after it
  };
  const std::string first = "Map: ROUTE_29 (group 24, map 3), record 1 of 61";
  const std::string ilex = "Map: ILEX_FOREST (group 3, map 44), record 2 of 61";
  const std::vector<Case> cases{
      {5, "101", "Level must be 1 to 100: 101 was not taken.", first},
      {5, "0", "Level must be 1 to 100: 0 was not taken.", first},
      {5, "2.5", "Level must be 1 to 100: 2.5 was not taken.", first},
      {2, "256", "Rate must be 0 to 255: 256 was not taken.", first},
      {6, "252", "No Pokemon 252: give a name or a number from 1 to 251.", first},
      {6, "MISSINGNO", "No Pokemon MISSINGNO: give a name or a number from 1 to 251.", first},
      {1, "ROUTE_99", "No record of ROUTE_99 in Johto grass.", first},
      {1, "3 44", "", ilex},
      {1, "ilex_forest", "", ilex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key("B");
    Down(s.host, c.field);
    s.host.Key(keys::kEnter).Line(c.typed).Mark("told").Key(keys::kEsc);
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(s.host.At("told").Trimmed(22), c.message);
    EXPECT_EQ(s.host.At("told").Trimmed(3), c.map_row);
    EXPECT_TRUE(s.UnexpectedChanges().empty());
  }
}

// Q asks before it drops changes; N goes on, Y leaves the file as it was.
TEST(WildMonsEditor, LeavingWithoutSavingWritesNothing) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("B").Key(keys::kDown).Key(keys::kDown).Key(keys::kRight).Key("q").Mark("asked");
  s.host.Key("n").Mark("on").Key("Q").Key("y");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("asked").Trimmed(23), "Leave without saving your changes? (Y/N)");
  EXPECT_EQ(s.host.At("on").Trimmed(23), "");
  EXPECT_EQ(s.host.At("on").Trimmed(6),
            "Rate         1   (0.4 %)           255 (99.6 %)          20  (7.8 %)");
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

// An image whose bank 0x0A holds neither the lists nor their code: the
// notice, nothing written.
TEST(WildMonsEditor, NotAvailableWhereNoListIsThere) {
  auto image = fixture::BuildSyntheticRom();
  std::fill(image.begin() + 0x28000, image.begin() + 0x2C000, 0);
  Scenario s(image);
  s.host.Key("B").Mark("notice").Key(" ");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("notice").Trimmed(1),
            "Not available: JohtoGrassWildMons was not found in this image.");
  EXPECT_TRUE(s.UnexpectedChanges().empty());
}

}  // namespace
}  // namespace gsedit::testing
