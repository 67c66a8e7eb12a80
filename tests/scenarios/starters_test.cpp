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

std::vector<std::uint8_t> ImageWithStarters(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  std::vector<std::uint8_t> image = fixture::BuildSyntheticRom();
  image[kStarterOffsets[0]] = a;
  image[kStarterOffsets[1]] = b;
  image[kStarterOffsets[2]] = c;
  return image;
}

std::vector<ByteRange> StarterBytes() {
  return {{kStarterOffsets[0], kStarterOffsets[0]},
          {kStarterOffsets[1], kStarterOffsets[1]},
          {kStarterOffsets[2], kStarterOffsets[2]}};
}

std::array<int, 3> Starters(const Scenario& s) {
  const auto bytes = s.Bytes();
  return {bytes[kStarterOffsets[0]], bytes[kStarterOffsets[1]], bytes[kStarterOffsets[2]]};
}

TEST(StarterEditorTest, ShowsTheSlotsAndRefusesOutOfRangeLines) {
  Scenario s(ImageWithStarters(152, 155, 158));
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
  ASSERT_TRUE(RunToQuit(s));

  const Snapshot& q = s.host.At("question");
  EXPECT_EQ(q.Trimmed(1), "Starting Pok\x82mon editor.");
  EXPECT_EQ(q.Trimmed(2), "");
  EXPECT_EQ(q.Trimmed(3), "Current starting Pok\x82mon are numbers 152 155 and 158!");
  EXPECT_EQ(q.Trimmed(4), "");
  EXPECT_EQ(q.Trimmed(5), "Would you like to change this? (Y/N)");

  const Snapshot& done = s.host.At("sure");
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
    s.host.Key("4").Key("y").Line("1").Line("2").Line("3").Key("N");
    ASSERT_TRUE(RunToQuit(s));
    EXPECT_TRUE(s.UnexpectedChanges().empty());
  }
}

// The last lines, which the main menu wipes at once, seen with the editor alone.
TEST(StarterEditorTest, TheAnswersAreEchoedAndDoneClosesTheLine) {
  {
    Scenario s(fixture::BuildSyntheticRom());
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
