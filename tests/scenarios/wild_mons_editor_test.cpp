// The wild Pokemon editor on the synthetic images: keys in, screen rows and
// the bytes of the file out.

#include <gtest/gtest.h>

#include <iostream>

#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "support/synthetic_wild.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

using fixture::Layout;

TEST(WildMonsEditor, Dump) {
  for (Layout l : {Layout::kGold, Layout::kCrystal}) {
  Scenario s(fixture::BuildSyntheticRom({.layout = l}));
  s.host.Key("B").Mark("first").Key(keys::kDown).Key(keys::kRight).Mark("second").Key(keys::kUp).Key(keys::kRight).Mark("water").Key("q");
  ASSERT_TRUE(RunToQuit(s));
  for (const char* m : {"first", "second", "water"}) {
    for (int r = 1; r <= 25; ++r) std::cout << '"' << s.host.At(m).Trimmed(r) << "\",\n";
  }
  }
}

}  // namespace
}  // namespace gsedit::testing
