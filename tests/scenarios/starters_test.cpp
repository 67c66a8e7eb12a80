// The starting Pokemon editor on the synthetic image: the dialogue, the range
// check on the typed value and the rounding when the bytes are written.

#include <gtest/gtest.h>

#include "editors/editors.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using fixture::kStarterOffsets;

// One byte is set for each slot before a Scenario is built from the image, so the numbers the
// dialogue must show are known and any later change in the file comes from the run.
std::vector<std::uint8_t> ImageWithStarters(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  std::vector<std::uint8_t> image = fixture::BuildSyntheticRom();
  image[kStarterOffsets[0]] = a;
  image[kStarterOffsets[1]] = b;
  image[kStarterOffsets[2]] = c;
  return image;
}

// A range takes in both its ends, so {at, at} is a single byte. The list goes to UnexpectedChanges
// as the places the editor may write.
std::vector<ByteRange> StarterBytes() {
  return {{kStarterOffsets[0], kStarterOffsets[0]},
          {kStarterOffsets[1], kStarterOffsets[1]},
          {kStarterOffsets[2], kStarterOffsets[2]}};
}

// Reads the file as it stands after the run, in slot order. With int elements a failing comparison
// prints plain numbers instead of characters.
std::array<int, 3> Starters(const Scenario& s) {
  const auto bytes = s.Bytes();
  return {bytes[kStarterOffsets[0]], bytes[kStarterOffsets[1]], bytes[kStarterOffsets[2]]};
}

TEST(StarterEditorTest, ShowsTheSlotsAndRefusesOutOfRangeLines) {
  Scenario s(ImageWithStarters(152, 155, 158));
  // At the question x and Down do nothing. For the first slot 0, 252, abc and the empty line are
  // refused and 12abc is taken; 1.5 goes to the second slot; for the third, 251.4 and 0.9 are
  // refused and 250.5 is taken.
  s.host.Key("4")
      .Mark("question")
      .Key("x")
      .Key(keys::kDown)
      .Key("y")
      .Line("0")
      .Line("252")
      .Line("abc")
      .Line("")
      .Line("12abc")
      .Line("1.5")
      .Line("251.4")
      .Line("0.9")
      .Line("   250.5")
      .Mark("sure")
      .Key("q")
      .Key("Y");
  // The lines above only write the script; this call plays it, so it must come before the
  // snapshots and the file are read. ASSERT ends the test if the run stopped early.
  ASSERT_TRUE(RunToQuit(s));

  const Snapshot& q = s.host.At("question");
  // \x82 is the e with an acute accent in code page 437. The escape ends at the m, which is no
  // hexadecimal digit.
  EXPECT_EQ(q.Trimmed(1), "Starting Pok\x82mon editor.");
  EXPECT_EQ(q.Trimmed(2), "");
  EXPECT_EQ(q.Trimmed(3), "Current starting Pok\x82mon are numbers 152 155 and 158!");
  EXPECT_EQ(q.Trimmed(4), "");
  EXPECT_EQ(q.Trimmed(5), "Would you like to change this? (Y/N)");

  const Snapshot& done = s.host.At("sure");
  // A refused line brings the same prompt again on the next row, with no message between. The
  // check is on the typed value, not the rounded one: 251.4 would round to 251 and 0.9 to 1, yet
  // both are asked again.
  const std::vector<std::string> rows{
      "Would you like to change this? (Y/N)Y",
      "",
      "Please enter the new Pok\x82mon numbers.",
      "It must be a valid number from 1 to 251",
      "First Pok\x82mon: 0",
      "First Pok\x82mon: 252",
      "First Pok\x82mon: abc",
      "First Pok\x82mon:",
      "First Pok\x82mon: 12abc",
      "Second Pok\x82mon: 1.5",
      "Third Pok\x82mon: 251.4",
      "Third Pok\x82mon: 0.9",
      "Third Pok\x82mon:    250.5",
      "",
      "Are you sure? (Y/N)",
  };
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(done.Trimmed(5 + static_cast<int>(i)), rows[i]);
  // The digits that open 12abc count, 1.5 rounds up to 2 and 250.5 down to 250, the even neighbour
  // in both cases.
  EXPECT_EQ(Starters(s), (std::array<int, 3>{12, 2, 250}));
  EXPECT_TRUE(s.UnexpectedChanges(StarterBytes()).empty());
}

TEST(StarterEditorTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    const char* first;
    const char* second;
    const char* third;
    std::array<int, 3> written;
  };
  // 2.5 gives 2 but 3.5 gives 4, while 250.5001 lies past the half and gives 251. 1 and 251 are
  // the ends of the range, and the blank before 7 is skipped.
  const std::vector<Case> cases{
      {"2.5", " 7", "251", {2, 7, 251}},
      {"3.5", "1", "250.5001", {4, 1, 251}},
      {"155", "158", "152", {155, 158, 152}},
  };
  for (const Case& c : cases) {
    Scenario s(ImageWithStarters(1, 1, 1));
    s.host.Key("4").Key("Y").Line(c.first).Line(c.second).Line(c.third).Key("y");
    ASSERT_TRUE(RunToQuit(s)) << c.first;
    EXPECT_EQ(Starters(s), c.written) << c.first;
    EXPECT_TRUE(s.UnexpectedChanges(StarterBytes()).empty());
  }
}

TEST(StarterEditorTest, NoAtEitherQuestionWritesNothing) {
  {
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key("4").Key("n");
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_TRUE(s.UnexpectedChanges().empty());
  }
  {
    Scenario s(fixture::BuildSyntheticRom());
    // Three valid numbers have been typed by now, all different from the built starters, so a
    // write made before the last answer would show.
    s.host.Key("4").Key("y").Line("1").Line("2").Line("3").Key("N");
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_TRUE(s.UnexpectedChanges().empty());
  }
}

// Each ball shows the Pokemon's picture, plays its cry and prints its name
// from bytes of its own before it gives it: all four follow the new starter,
// except a byte that a hack had set apart from the gift.
class StarterBallsTest : public ::testing::TestWithParam<fixture::Layout> {};

TEST_P(StarterBallsTest, PictureCryNameAndGiftFollowTheNewStarter) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts(GetParam());
  const auto& balls = facts.starter_balls;
  struct Case {
    const char* what;
    int picture_of_second;  // the second ball's picture byte before the run; 0: as built
    std::vector<std::uint8_t> written;  // each ball's picture, cry, name and gift afterwards
  };
  // Four bytes for each ball, ball by ball: the fifth number is the second ball's picture, which
  // stays 7 while its cry, name and gift go from 158 to 1.
  const std::vector<Case> cases{
      {"as built", 0, {25, 25, 25, 25, 1, 1, 1, 1, 4, 4, 4, 4}},
      {"a picture set apart", 7, {25, 25, 25, 25, 7, 1, 1, 1, 4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> image = fixture::BuildSyntheticRom({.layout = GetParam()});
    // The second ball must start with four equal bytes, or the picture would not be the only one
    // that differs from the gift.
    ASSERT_EQ((std::vector<std::uint8_t>{image[balls[1].picture], image[balls[1].cry],
                                         image[balls[1].name], image[balls[1].gift]}),
              (std::vector<std::uint8_t>{158, 158, 158, 158}));
    if (c.picture_of_second != 0)
      image[balls[1].picture] = static_cast<std::uint8_t>(c.picture_of_second);
    Scenario s(image);
    s.host.Key("4").Key("Y").Line("25").Line("1").Line("4").Key("Y");
    ASSERT_TRUE(RunToQuit(s));
    const auto now = s.Bytes();
    std::vector<std::uint8_t> written;
    std::vector<ByteRange> species_bytes{kCreditPatchRange};
    for (const fixture::StarterBall& ball : balls) {
      // The order here must match the order of the expected list: picture, cry, name, gift.
      for (std::size_t at : {ball.picture, ball.cry, ball.name, ball.gift}) {
        written.push_back(now[at]);
        species_bytes.push_back({at, at});
      }
    }
    EXPECT_EQ(written, c.written);
    // The comparison starts from the image with the 7 already in place, so only what the run wrote
    // counts.
    EXPECT_TRUE(OutsideRanges(DiffOffsets(image, now), species_bytes).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(GoldAndCrystal, StarterBallsTest,
                         ::testing::Values(fixture::Layout::kGold, fixture::Layout::kCrystal));

// The last lines, which the main menu wipes at once, seen with the editor alone.
TEST(StarterEditorTest, TheAnswersAreEchoedAndDoneClosesTheLine) {
  {
    Scenario s(fixture::BuildSyntheticRom());
    // The editor is called directly, so no 4 for the menu comes first. A small n is echoed as a
    // capital.
    s.host.Key("n");
    ASSERT_TRUE(RunEditorAlone(s, StarterEditor));
    EXPECT_EQ(s.Screen().Trimmed(5), "Would you like to change this? (Y/N)N");
  }
  {
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key("y").Line("1").Line("2").Line("3").Key("n");
    ASSERT_TRUE(RunEditorAlone(s, StarterEditor));
    EXPECT_EQ(s.Screen().Trimmed(13), "Are you sure? (Y/N)N");
    EXPECT_EQ(s.Screen().Trimmed(14), "");
  }
  {
    Scenario s(fixture::BuildSyntheticRom());
    s.host.Key("y").Line("1").Line("2").Line("3").Key("y");
    ASSERT_TRUE(RunEditorAlone(s, StarterEditor));
    EXPECT_EQ(s.Screen().Trimmed(13), "Are you sure? (Y/N)Y");
    EXPECT_EQ(s.Screen().Trimmed(14), "");
    EXPECT_EQ(s.Screen().Trimmed(15), "Changing...done.");
  }
}

}  // namespace
}  // namespace gsedit::testing
