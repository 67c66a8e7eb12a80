#include <gtest/gtest.h>
#include <iostream>

#include "editors/editors.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"
#include "support/synthetic_trainers.h"
#include "text_editor_run.h"

namespace gsedit::testing {
namespace {

TEST(TrainerEditorTest, Dump) {
  Scenario s(fixture::BuildSyntheticRom());
  s.host.Key("C").Mark("classes").Key(keys::kEnter).Mark("trainers").Key(keys::kEnter).Mark("party")
      .Key(keys::kDown).Key(keys::kDown).Key(keys::kRight).Key(keys::kRight).Mark("changed")
      .Key(keys::kEsc).Key(keys::kEsc).Key(keys::kEsc);
  RunToQuit(s);
  for (const char* m : {"classes", "trainers", "party", "changed"}) {
    const Snapshot& shot = s.host.At(m);
    for (int r = 1; r <= 25; ++r) std::cout << r << "|" << shot.Trimmed(r) << "\n";
  }
  for (auto o : DiffOffsets(s.original(), s.Bytes())) std::cout << std::hex << o << "\n";
}

}  // namespace
}  // namespace gsedit::testing
