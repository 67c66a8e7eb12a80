// Every editor on each layout of the synthetic image: Gold's, Crystal's and a
// hack whose tables moved. Reads and writes follow the tables wherever the
// game's code points, and no byte outside the edited one changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exit.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text/name_display.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using fixture::Layout;
using Bytes = std::vector<std::uint8_t>;

// Each TEST_P below runs once per layout. Both helpers take the same GetParam(), so the offsets a
// test reads from facts() belong to the image that Image() builds.
class LayoutTest : public ::testing::TestWithParam<Layout> {
 protected:
  const fixture::RomFacts& facts() const { return fixture::SyntheticRomFacts(GetParam()); }
  Bytes Image() const { return fixture::BuildSyntheticRom({.layout = GetParam()}); }
};

// googletest takes only letters, digits and underscores in a parameter's name, hence "ShiftedGold"
// without a space. Silver has a name here though the suite below does not run it.
std::string LayoutName(const ::testing::TestParamInfo<Layout>& info) {
  switch (info.param) {
    case Layout::kGold:
      return "Gold";
    case Layout::kSilver:
      return "Silver";
    case Layout::kCrystal:
      return "Crystal";
    case Layout::kShiftedGold:
      return "ShiftedGold";
  }
  return "";
}

// The changed offsets besides the credit patch.
std::vector<std::size_t> Changed(const Scenario& s) {
  // The tests compare this vector with ==, so expected offsets must be listed in the same order as
  // the differences come out.
  return OutsideRanges(DiffOffsets(s.original(), s.Bytes()), {kCreditPatchRange});
}

TEST_P(LayoutTest, ARenamedPokemonLandsOnItsOwnRecord) {
  Scenario s(Image());
  s.host.Key("1").Line("25").Key("Y");
  // Ten Backspaces empty the field whatever the old name's length, since a record is ten bytes.
  for (int i = 0; i < 10; ++i) s.host.Key(keys::kBackspace);
  s.host.Type("ZAP").Key(keys::kEnter).Key("Y").Key(keys::kSpace);
  ASSERT_TRUE(RunToQuit(s));
  // Records are ten bytes and count from Pokemon 1, so number 25 starts at (25 - 1) * 10 = 240.
  const std::size_t record = facts().pokemon_names_offset + 240;
  const Bytes now = s.Bytes();
  // Capitals run from 0x80 for A, so Z is 0x80 + 25 = 0x99 and P is 0x80 + 15 = 0x8F; 0x50 fills
  // the other seven bytes.
  EXPECT_EQ(Bytes(now.begin() + record, now.begin() + record + 10),
            (Bytes{0x99, 0x80, 0x8F, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50}));
  // The range includes its last offset. A range is used, not an exact list, because a byte that
  // already held its new value does not show up as a change.
  EXPECT_TRUE(OutsideRanges(Changed(s), {{record, record + 9}}).empty());
}

TEST_P(LayoutTest, APokedexEntryIsFoundAndWrittenInPlace) {
  for (int entry : {1, 65, 200, 251}) {
    SCOPED_TRACE(entry);
    const std::size_t text = facts().pokedex[static_cast<std::size_t>(entry)].text;
    // If the text already began with X, the edit would change nothing and the exact comparison
    // below would fail.
    ASSERT_NE(Image()[text], 0x97);
    Scenario s(Image());
    s.host.Key("2").Line(std::to_string(entry)).Type("X").Key(keys::kEnter).Key("Y").Line("");
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_EQ(Changed(s), (std::vector<std::size_t>{text}));
    EXPECT_EQ(s.Bytes()[text], 0x97);  // X
  }
}

TEST_P(LayoutTest, AnItemNameIsChangedInPlace) {
  Scenario s(Image());
  // One letter off and one on keeps the name's length, so only its last byte may differ and no
  // later name moves.
  s.host.Key("3").Key(keys::kSpace).Key(keys::kBackspace).Type("A").Key(keys::kEnter).Key("Y");
  ASSERT_TRUE(RunToQuit(s));
  const std::size_t last = facts().item_names[1] + facts().item_name_bytes[1].size() - 1;
  ASSERT_NE(s.original()[last], 0x80);
  EXPECT_EQ(Changed(s), (std::vector<std::size_t>{last}));
  EXPECT_EQ(s.Bytes()[last], 0x80);  // A
}

TEST_P(LayoutTest, TheStartersAreEachBallsSpeciesBytes) {
  Scenario s(Image());
  s.host.Key("4").Mark("current").Key("Y").Line("1").Line("2").Line("3").Key("Y");
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("current").Trimmed(3),
            "Current starting Pok\x82mon are numbers 155 158 and 152!");
  // Gathered ball by ball as picture, cry, name, gift, the order in which the changes must come
  // out. The new species 1, 2 and 3 differ from 155, 158 and 152, so all twelve bytes count as
  // changed.
  std::vector<std::size_t> species_bytes;
  Bytes written;
  const Bytes now = s.Bytes();
  for (const fixture::StarterBall& ball : facts().starter_balls) {
    for (std::size_t at : {ball.picture, ball.cry, ball.name, ball.gift}) {
      species_bytes.push_back(at);
      written.push_back(now[at]);
    }
  }
  EXPECT_EQ(Changed(s), species_bytes);
  EXPECT_EQ(written, (Bytes{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
}

TEST_P(LayoutTest, TheLevelUpEditorShowsAndSavesTheRealLists) {
  const fixture::SpeciesLists& bulbasaur = facts().species[1];
  const fixture::SpeciesLists& ivysaur = facts().species[2];
  Scenario s(Image());
  // Down goes from the number to the first pair's level and Right raises it by one; Up returns to
  // the number, where Right goes on to Pokemon 2 for the same edit. Esc saves both.
  s.host.Key("5").Mark("Bulbasaur").Key(keys::kDown).Key(keys::kRight).Key(keys::kUp);
  s.host.Key(keys::kRight).Key(keys::kDown).Key(keys::kRight).Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  // Row 5 on: one row per pair, the attack's name from column 5.
  const Snapshot& shown = s.host.At("Bulbasaur");
  for (std::size_t p = 0; p < bulbasaur.learnset_bytes.size() / 2; ++p) {
    std::string name;
    // A list is pairs of level and attack, so pair p has its attack at byte 2p + 1; pair 3 has it
    // at byte 7.
    for (std::uint8_t b : facts().attack_name_bytes[bulbasaur.learnset_bytes[2 * p + 1]])
      name += NameDisplayForm(b);
    EXPECT_EQ(shown.Row(static_cast<int>(5 + p)).substr(4, name.size()), name) << "pair " << p;
  }
  EXPECT_EQ(Changed(s), (std::vector<std::size_t>{bulbasaur.learnset, ivysaur.learnset}));
  EXPECT_EQ(s.Bytes()[bulbasaur.learnset], bulbasaur.learnset_bytes[0] + 1);
  EXPECT_EQ(s.Bytes()[ivysaur.learnset], ivysaur.learnset_bytes[0] + 1);
}

TEST_P(LayoutTest, AnEvolutionLevelIsSavedInItsList) {
  const fixture::SpeciesLists& bulbasaur = facts().species[1];
  // The record's second byte is a level only when its first is 1, and the checks below rely on
  // that.
  ASSERT_EQ(bulbasaur.evolutions[0], 1);  // a level record
  Scenario s(Image());
  s.host.Key("7").Key(keys::kEnter).Key(keys::kEnter).Key(keys::kEnter).Line("5").Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(Changed(s), (std::vector<std::size_t>{bulbasaur.evolution + 1}));
  EXPECT_EQ(s.Bytes()[bulbasaur.evolution + 1], 5);
}

TEST_P(LayoutTest, TownMapPlacementsGoIntoBothMaps) {
  const std::size_t johto = facts().first_map_offset;
  const std::size_t kanto = facts().second_map_offset;
  // A cell already holding tile 1 would not show as changed, so both first cells must start with
  // another tile.
  ASSERT_NE(Image()[johto], 1);
  ASSERT_NE(Image()[kanto], 1);
  Scenario s(Image());
  // Tile 1 is the tools' second row; then the first cell of each map.
  s.host.Key("6").Key(keys::kDown).Key(keys::kSpace).Key(keys::kTab).Key(keys::kSpace);
  // C switches to the other map and the chosen tile stays in hand, so one Space places it there
  // too.
  s.host.Key("C").Key(keys::kSpace).Key(keys::kEsc);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(Changed(s), (std::vector<std::size_t>{johto, kanto}));
  EXPECT_EQ(s.Bytes()[johto], 1);
  EXPECT_EQ(s.Bytes()[kanto], 1);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, LayoutTest,
                         ::testing::Values(Layout::kGold, Layout::kCrystal, Layout::kShiftedGold),
                         LayoutName);

// Another language is unknown; after Y the tables the code leads to are used.
TEST(LayoutUnknown, AGermanCrystalAfterYesRenamesAtTheRecordItsCodePointsAt) {
  Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kCrystal});
  // The fourth letter of the header's game code (0x13F to 0x142) tells the language. Only this
  // byte is altered, so the tables stay at Crystal's places.
  image[0x142] = 'D';
  Scenario s(image);
  s.host.Key("Y").Key(keys::kSpace).Mark("menu").Key("1").Line("25").Key("Y");
  for (int i = 0; i < 10; ++i) s.host.Key(keys::kBackspace);
  s.host.Type("ZAP").Key(keys::kEnter).Key("Y").Key(keys::kSpace);
  ASSERT_TRUE(RunToQuit(s));
  EXPECT_EQ(s.host.At("menu").Trimmed(3), "This rom has been detected as UNKNOWN");
  const std::size_t record = 0x53384 + 240;  // Crystal's Pokemon 25
  const Bytes now = s.Bytes();
  EXPECT_EQ(Bytes(now.begin() + record, now.begin() + record + 10),
            (Bytes{0x99, 0x80, 0x8F, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50}));
  EXPECT_TRUE(OutsideRanges(Changed(s), {{record, record + 9}}).empty());
}

TEST(LayoutBanner, CrystalIsNamedOnTheMenu) {
  Scenario s(fixture::BuildSyntheticRom({.layout = Layout::kCrystal}));
  // The keys end in Q themselves, so the scenario is run directly and its exit code checked.
  s.host.Mark("menu").Key("Q");
  EXPECT_EQ(s.Run(), kExitOk);
  EXPECT_EQ(s.host.At("menu").Trimmed(3), "This rom has been detected as Pok\x82mon Crystal");
}

}  // namespace
}  // namespace gsedit::testing
