// Images of one byte value throughout: no 0x50 to end a name or a page
// (0x00, 0xFF), nothing but 0x50 (0x50), no zero to end a list (0x50, 0xFF),
// nothing but zeros (0x00). Every editor must find its way through them:
// where its tables pass their checks, enter, do its work, save, and come back
// to the main menu, touching nothing but its own bytes; where they do not,
// say so, write nothing and come back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/exit.h"
#include "support/property_run.h"
#include "support/scripted_host.h"

namespace gsedit::testing {
namespace {

using namespace gsedit::keys;

// Each walk and scan is bounded by the file, so these runs are short.
constexpr long kPollLimit = 50'000;

struct EditorVisit {
  Editor editor;
  const char* name;
  std::vector<std::string> keys;  // from the main menu back to it
  // For an image without a 0x50, where no Pokedex entry is found, if different.
  std::vector<std::string> keys_without_ends = {};
};

const std::vector<EditorVisit>& Visits() {
  static const std::vector<EditorVisit> visits{
      {Editor::kNames, "Names",
       Join({{"1"}, Typed("251"), {kEnter, "Y"}, Typed("MEW"), {kEnter, "Y", kSpace}})},
      // The last entry (the longest scan), written back; then the first, left
      // with N; then the empty number. Without a 0x50 the scan finds nothing
      // and says so.
      {Editor::kPokedex, "Pokedex",
       Join({{"2"},
             Typed("251"),
             {kEnter, kRight, "A", kEnter, "Y"},
             Typed("1"),
             {kEnter, kDown, "B", kEnter, "N", kEnter}}),
       Join({{"2"}, Typed("251"), {kEnter, kSpace}, Typed("1"), {kEnter, kSpace, kEnter}})},
      // A name found after a walk through the list, renamed.
      {Editor::kItems, "Items",
       Join({{"3"}, std::vector<std::string>(6, kRight), {kSpace, kBackspace, "A", kEnter, "Y"}})},
      {Editor::kStarters, "Starters",
       Join({{"4", "Y"}, Typed("1"), {kEnter}, Typed("2"), {kEnter}, Typed("3"), {kEnter, "Y"}})},
      {Editor::kLearnset, "Learnset", {"5", kRight, kDown, kRight, kUp, kLeft, kEsc}},
      {Editor::kTownMap,
       "TownMap",
       {"6", kTab, kSpace, kRight, kSpace, "C", kDown, kSpace, kTab, kDown, kSpace, kEsc}},
      // No list here holds an editable record (they are empty or special),
      // so Enter does nothing; Esc saves.
      {Editor::kEvolution, "Evolution", {"7", kRight, kEnter, kLeft, kLeft, kEnter, kEsc}},
      // No image of one value holds attack data (PP 1 to 40) or a TM/HM list.
      {Editor::kAttackData, "AttackData", {"9", kDown, kRight, kEsc}},
      {Editor::kTmHm, "TmHm", {"A", kRight, kEsc}},
      // Nor base data (picture sizes 0x55, 0x66, 0x77, types up to 0x1B).
      {Editor::kBaseStats, "BaseStats", {"8", kDown, kRight, kTab, kDown, kSpace, kEsc}},
  };
  return visits;
}

// Whether the editor's tables are there on an image of one value: no table
// holds zeros; 0x50 is empty names, but no pointers, maps or starter scripts;
// 0xFF ten-byte names, but no name ends. The Pokedex entries of an image
// taken as Gold's are counted, and need no table.
bool TablesThere(std::uint8_t value, Editor editor) {
  switch (editor) {
    case Editor::kPokedex:
      return true;
    case Editor::kNames:
      return value != 0x00;
    case Editor::kItems:
      return value == 0x50;
    default:
      return false;
  }
}

class AllBytesImagesTest : public ::testing::TestWithParam<std::tuple<std::uint8_t, int>> {};

TEST_P(AllBytesImagesTest, EditorEndsAndWritesOnlyItsOwnBytes) {
  const auto [value, index] = GetParam();
  const EditorVisit& visit = Visits()[static_cast<std::size_t>(index)];
  const std::vector<std::uint8_t> image(2 * 1024 * 1024, value);
  // Past the unknown-title warning, the visit (or its key and the key that
  // leaves the notice), then Quit.
  const bool there = TablesThere(value, visit.editor);
  const bool no_ends = value != 0x50 && !visit.keys_without_ends.empty();
  const std::vector<std::string> visit_keys =
      !there ? std::vector<std::string>{visit.keys.front(), kSpace}
             : (no_ends ? visit.keys_without_ends : visit.keys);
  const std::vector<std::string> keys = Join({{"Y", kSpace}, visit_keys, {"Q"}});

  const RunReport report = RunChecked(image, keys, kPollLimit);

  std::string failures;
  for (const std::string& f : report.failures) failures += f + "\n";
  EXPECT_TRUE(report.failures.empty()) << failures;
  EXPECT_TRUE(report.warned);
  ASSERT_EQ(report.visits.size(), 1u)
      << "the editor should be visited once, and its keys used up there";
  EXPECT_TRUE(report.visits[0].returned) << "the editor did not come back to the main menu";
  if (!there) {
    EXPECT_FALSE(report.visits[0].wrote) << "an editor whose tables are not there wrote";
  }
  EXPECT_EQ(report.status, kExitOk) << "the run did not reach Quit (polls " << report.polls << ")";
}

std::string CaseName(const ::testing::TestParamInfo<AllBytesImagesTest::ParamType>& info) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", std::get<0>(info.param));
  return std::string(Visits()[static_cast<std::size_t>(std::get<1>(info.param))].name) + "_All" +
         hex;
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, AllBytesImagesTest,
                         ::testing::Combine(::testing::Values<std::uint8_t>(0x00, 0x50, 0xFF),
                                            ::testing::Range(0, 10)),
                         CaseName);

}  // namespace
}  // namespace gsedit::testing
