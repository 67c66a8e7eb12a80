/*
 * Runs FileSelector against a scripted keyboard and screen and compares the screens it draws, the
 * name it returns and the folder changes it asks for. Most tests fill the in-memory folders, queue
 * keys and marks, then call Run, and read the marked snapshots after it returns. The list helpers
 * that turn entries into text lines and slots are also called directly, without a screen. The last
 * tests use HostDirectory on real temporary folders; they move the process's working directory and
 * put it back before checking results.
 */
#include "flow/file_selector.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/scripted_host.h"

namespace gsedit {
namespace {

using testing::ScriptedHost;
using testing::Snapshot;
using testing::TempDir;

constexpr std::uint8_t kHighlight = 0x70;  // black on white
constexpr std::uint8_t kNormal = 0x07;

// Every entry is a plain file; tests that need directories spell out their HostEntry lists with
// the flag set.
std::vector<HostEntry> Files(const std::vector<std::string>& names) {
  std::vector<HostEntry> entries;
  for (const std::string& name : names) entries.push_back({name, false});
  return entries;
}

// Names are padded to two digits, so Numbered(30) runs e01 to e30 and Numbered(0) is empty. From
// 100 on the names simply grow to e100.
std::vector<HostEntry> Numbered(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back((i < 10 ? "e0" : "e") + std::to_string(i));
  return Files(names);
}

// A directory tree in memory; records every change asked for.
class FakeDirectory : public Directory {
 public:
  std::map<std::string, std::vector<HostEntry>> folders;
  std::string current = "/fake";
  std::vector<std::string> changes;
  bool refuse = false;

  std::string CurrentPath() override { return current; }
  // Indexing the map adds an empty listing for a path no test has filled, so an unknown folder
  // lists as empty instead of failing.
  std::vector<HostEntry> List() override { return folders[current]; }
  bool Change(const std::string& name) override {
    // Recorded before the refusal check, so a refused change still shows up in changes.
    changes.push_back(name);
    if (refuse) return false;
    if (name == "..") {
      // Cuts the last component: "/fake/roms" becomes "/fake".
      current = current.substr(0, current.rfind('/'));
    } else if (name != ".") {
      current += "/" + name;
    }
    return true;
  }
};

// The console is built from host, so host has to be declared before it. Keys go into the script
// before Run, because the selector consumes them while it runs.
struct SelectorRun {
  ScriptedHost host;
  Console console{host};
  FakeDirectory directory;
  std::optional<std::string> Run() { return FileSelector(console, directory); }
};

// The row of the screen that carries the highlight (0 when none does).
int HighlightedRow(const Snapshot& s) {
  int found = 0;
  // Rows 3 to 23 are the list window, below the path and the help line and above the Esc hint on
  // row 24. Column 1 decides whether a row counts as highlighted; the bar must then cover columns
  // 1 to 14 exactly, stopping short of the <DIR> tag and long name further right.
  for (int row = 3; row <= 23; ++row) {
    if (s.Attr(row, 1) == kHighlight) {
      EXPECT_EQ(found, 0) << "two rows highlighted";
      found = row;
      for (int col = 1; col <= 14; ++col)
        EXPECT_EQ(s.Attr(row, col), kHighlight) << "column " << col;
      EXPECT_EQ(s.Attr(row, 15), kNormal);
    }
  }
  return found;
}

TEST(FileSelector, ThreeEntries) {
  SelectorRun run;
  run.directory.folders["/fake"] = Files({"blue.gbc", "gold.gbc", "red.gb"});
  // The first Down moves from row 3 to 4 and the second to 5, the last entry. The third has
  // nowhere to go, so "still" must match "third".
  run.host.Mark("start")
      .Key(keys::kDown)
      .Key(keys::kDown)
      .Mark("third")
      .Key(keys::kDown)
      .Mark("still");
  run.host.Key(keys::kEnter);
  EXPECT_EQ(run.Run(), "red.gb");

  const Snapshot& s = run.host.At("start");
  EXPECT_EQ(s.Trimmed(1), "/fake");
  EXPECT_EQ(s.Trimmed(2),
            "Use the up and down arrow keys to select a file/directory, then press enter");
  EXPECT_EQ(s.Trimmed(3), "blue     .gbc");
  EXPECT_EQ(s.Trimmed(4), "gold     .gbc");
  EXPECT_EQ(s.Trimmed(5), "red      .gb");
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(s.Trimmed(row), "") << "row " << row;
  EXPECT_EQ(s.Trimmed(24), "Press Esc to quit gsedit");
  EXPECT_EQ(HighlightedRow(s), 3);
  EXPECT_EQ(HighlightedRow(run.host.At("third")), 5);
  EXPECT_EQ(HighlightedRow(run.host.At("still")), 5);
  // Enter clears the screen before handing over.
  EXPECT_EQ(testing::Capture(run.console).Trimmed(1), "");
}

TEST(FileSelector, ThirtyEntriesScrollFromWindowRowTwenty) {
  SelectorRun run;
  run.directory.folders["/fake"] = Numbered(30);
  // Up on the first entry must neither move the bar nor scroll the window.
  run.host.Key(keys::kUp).Mark("up at top");
  for (int i = 0; i < 19; ++i) run.host.Key(keys::kDown);
  run.host.Mark("19 down").Key(keys::kDown).Mark("20 down");
  // From e01, 29 Downs reach e30: 19 move the bar to row 22 and 10 scroll. With the 20 already
  // sent this makes 35, so the last six must be ignored.
  for (int i = 0; i < 15; ++i) run.host.Key(keys::kDown);
  run.host.Mark("bottom").Key(keys::kUp).Mark("one up").Key(keys::kEnter);
  EXPECT_EQ(run.Run(), "e29");

  const Snapshot& up = run.host.At("up at top");
  EXPECT_EQ(up.Trimmed(3), "e01");
  EXPECT_EQ(HighlightedRow(up), 3);

  const Snapshot& at19 = run.host.At("19 down");
  EXPECT_EQ(HighlightedRow(at19), 22);
  EXPECT_EQ(at19.Trimmed(3), "e01");
  EXPECT_EQ(at19.Trimmed(22), "e20");
  EXPECT_EQ(at19.Trimmed(23), "e21");

  // The bar stays on row 22 and the list moves under it: the window now starts at e02, so row 22
  // shows e21.
  const Snapshot& at20 = run.host.At("20 down");
  EXPECT_EQ(HighlightedRow(at20), 22);
  EXPECT_EQ(at20.Trimmed(3), "e02");
  EXPECT_EQ(at20.Trimmed(22), "e21");

  // The window stops once its last row shows the empty slot after e30.
  const Snapshot& bottom = run.host.At("bottom");
  EXPECT_EQ(bottom.Trimmed(3), "e11");
  EXPECT_EQ(bottom.Trimmed(22), "e30");
  EXPECT_EQ(bottom.Trimmed(23), "");
  EXPECT_EQ(HighlightedRow(bottom), 22);

  // Going up moves the bar before the window. The top row is still e11, so row 21 holds e29, the
  // name Enter returns.
  const Snapshot& one_up = run.host.At("one up");
  EXPECT_EQ(one_up.Trimmed(3), "e11");
  EXPECT_EQ(HighlightedRow(one_up), 21);
}

// The expected order is not a stable partition, which would give C, E, A, B, D. Exchanging A with
// C and then B with E leaves D ahead of B, and a replacement sort has to keep that order.
TEST(FileSelector, DirectoriesComeFirstByTheSwapPasses) {
  const std::vector<HostEntry> listed = {
      {"A", false}, {"B", false}, {"C", true}, {"D", false}, {"E", true}};
  EntryList list = ReadEntryList(DirectoryListLines(listed));
  DirectoriesFirst(list);
  std::vector<std::string> order;
  // Entries occupy slots 1 to n - 1. Slot n is the empty one after the last entry.
  for (int slot = 1; slot < list.n; ++slot)
    order.push_back(list.slots[static_cast<std::size_t>(slot)].name);
  EXPECT_EQ(order, (std::vector<std::string>{"C", "E", "A", "D", "B"}));
  EXPECT_TRUE(list.slots[static_cast<std::size_t>(list.n)].text.empty());
}

// The cases sit on both sides of the limit: 398 entries are all kept, while 399 and 700 keep the
// first 398 in listed order. Slot 0 stays empty and n is one more than the number kept, so 398
// kept gives n = 399.
TEST(FileSelector, AtMost398EntriesRemain) {
  // entries listed -> entries kept (two summary lines follow every listing)
  const std::vector<std::pair<int, int>> cases = {{0, 0},     {1, 1},     {397, 397},
                                                  {398, 398}, {399, 398}, {700, 398}};
  for (const auto& [listed, kept] : cases) {
    const EntryList list = ReadEntryList(DirectoryListLines(Numbered(listed)));
    int filled = 0;
    for (const ListLine& slot : list.slots) filled += !slot.text.empty();
    EXPECT_EQ(filled, kept) << listed << " listed";
    EXPECT_EQ(list.n, kept + 1) << listed << " listed";
    EXPECT_TRUE(list.slots[0].text.empty());
    for (int slot = 1; slot <= kept; ++slot) {
      // An ASSERT leaves the test at the first wrong name, so one shifted slot does not report
      // hundreds of failures.
      ASSERT_EQ(list.slots[static_cast<std::size_t>(slot)].name,
                Numbered(listed)[static_cast<std::size_t>(slot - 1)].name);
    }
  }
  // No lines at all (nothing after the header) counts as n = 0.
  EXPECT_EQ(ReadEntryList({}).n, 0);
}

// The name returned must be the listed one byte for byte, however the row alters it. The last dot
// splits off the extension. A base over eight characters or an extension over three gets a ~
// alias, with the full name further right. Length counts characters, not bytes: the accented name
// is eight bytes before its dot but seven characters, so it needs no alias.
TEST(FileSelector, EnterHandsOverTheRealName) {
  // name listed -> the row as shown, trimmed
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"README", "README"},
      {"rom.gbc", "rom      .gbc"},
      {"a.b.c", "a.b      .c"},
      {"a very long rom name.gbc", "a very~1 .gbc         a very long rom name.gbc"},
      {"gold.backup", "gold~1   .bac         gold.backup"},
      {"trailing.", "traili~1              trailing."},
      {"pok\xC3\xA9mon.gbc", "pok\x82mon  .gbc"},         // UTF-8 e-acute is code page 437's 130
      {"\xE6\x97\xA5\xE6\x9C\xAC.gbc", "??       .gbc"},  // characters code page 437 lacks
      {"bad\xFF.gbc", "bad?     .gbc"},                   // not UTF-8 at all
      {"\x1B[2J\x07.gb", "?[2J?    .gb"},                 // no control character reaches the screen
  };
  for (const auto& [name, shown] : cases) {
    SelectorRun run;
    run.directory.folders["/fake"] = Files({name});
    run.host.Mark("list").Key(keys::kEnter);
    EXPECT_EQ(run.Run(), name);
    EXPECT_EQ(run.host.At("list").Trimmed(3), shown) << name;
  }
}

TEST(FileSelector, AliasesAreUniqueAmongTheShownNames) {
  // The first name already fits, so it keeps pokemo~1 and the long .gbc names move on to ~2 and
  // ~3. The .json name is cut to jso, an extension under which ~1 is still free.
  const std::vector<ListLine> lines = DirectoryListLines(
      Files({"pokemo~1.gbc", "pokemon_gold.gbc", "pokemon_silver.gbc", "pokemon_gold.json"}));
  ASSERT_EQ(lines.size(), 6u);  // and two summary lines
  EXPECT_EQ(lines[0].text.substr(0, 12), "pokemo~1 gbc");
  EXPECT_EQ(lines[1].text.substr(0, 12), "pokemo~2 gbc");
  EXPECT_EQ(lines[2].text.substr(0, 12), "pokemo~3 gbc");
  EXPECT_EQ(lines[3].text.substr(0, 12), "pokemo~1 jso");
  // The long name starts at offset 22 of the line, screen column 23.
  EXPECT_EQ(lines[1].text.substr(22), "pokemon_gold.gbc");
  EXPECT_EQ(lines[3].name, "pokemon_gold.json");

  std::vector<std::string> many;
  for (int i = 0; i < 12; ++i) many.push_back("longname" + std::to_string(i) + ".gbc");
  const std::vector<ListLine> more = DirectoryListLines(Files(many));
  // The ninth name takes ~9. The tenth needs two digits, so the stem drops from six letters to
  // five and the alias stays eight characters wide.
  EXPECT_EQ(more[8].text.substr(0, 12), "longna~9 gbc");
  EXPECT_EQ(more[9].text.substr(0, 12), "longn~10 gbc");
}

TEST(FileSelector, WalksIntoDirectoriesAndBack) {
  SelectorRun run;
  run.directory.folders["/fake"] = {
      {".", true}, {"..", true}, {"roms", true}, {"notes.txt", false}};
  run.directory.folders["/fake/roms"] = {{".", true}, {"..", true}, {"gold.gbc", false}};
  // Directories first: ".", "..", "roms", then notes.txt.
  run.host.Mark("top").Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter).Mark("in roms");
  run.host.Key(keys::kDown).Key(keys::kEnter).Mark("back").Key(keys::kDown).Key(keys::kDown);
  run.host.Key(keys::kEnter).Mark("roms again").Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter);
  EXPECT_EQ(run.Run(), "gold.gbc");
  EXPECT_EQ(run.directory.changes, (std::vector<std::string>{"roms", "..", "roms"}));

  const Snapshot& top = run.host.At("top");
  EXPECT_EQ(top.Trimmed(3), ".              <DIR>");
  EXPECT_EQ(top.Trimmed(4), "..             <DIR>");
  EXPECT_EQ(top.Trimmed(5), "roms           <DIR>");
  EXPECT_EQ(top.Trimmed(6), "notes    .txt");
  EXPECT_EQ(run.host.At("in roms").Trimmed(1), "/fake/roms");
  EXPECT_EQ(run.host.At("in roms").Trimmed(5), "gold     .gbc");
  EXPECT_EQ(HighlightedRow(run.host.At("in roms")), 3);
  EXPECT_EQ(run.host.At("back").Trimmed(1), "/fake");
}

TEST(FileSelector, RefusedChangeListsTheSameDirectoryAgain) {
  SelectorRun run;
  run.directory.refuse = true;
  run.directory.folders["/fake"] = {
      {".", true}, {"..", true}, {"locked", true}, {"gold.gbc", false}};
  run.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter).Mark("again");
  // Three Downs are needed because the refusal resets the bar to "."; had it stayed on "locked",
  // one would do.
  run.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter);
  EXPECT_EQ(run.Run(), "gold.gbc");
  EXPECT_EQ(run.directory.changes, (std::vector<std::string>{"locked"}));
  EXPECT_EQ(run.host.At("again").Trimmed(1), "/fake");
  EXPECT_EQ(HighlightedRow(run.host.At("again")), 3);
}

// Esc hands over no name, from the first listing or a folder walked into,
// and leaves the screen clear.
TEST(FileSelector, EscLeavesWithoutAName) {
  for (const bool walked : {false, true}) {
    SCOPED_TRACE(walked ? "in a folder" : "at the start");
    SelectorRun run;
    run.directory.folders["/fake"] = {{".", true}, {"..", true}, {"roms", true}, {"a.gbc", false}};
    run.directory.folders["/fake/roms"] = {{".", true}, {"..", true}, {"gold.gbc", false}};
    if (walked) run.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter);
    run.host.Key(keys::kDown).Mark("listed").Key(keys::kEsc);
    EXPECT_EQ(run.Run(), std::nullopt);
    EXPECT_EQ(run.host.At("listed").Trimmed(1), walked ? "/fake/roms" : "/fake");
    EXPECT_EQ(run.host.At("listed").Trimmed(24), "Press Esc to quit gsedit");
    const Snapshot after = testing::Capture(run.console);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(after.Trimmed(row), "") << "row " << row;
  }
}

// An empty string here is distinct from the nullopt that Esc gives, so a caller can tell Enter on
// nothing from quitting.
TEST(FileSelector, EmptyListHighlightsNothingAndHandsOverNoName) {
  SelectorRun run;
  run.directory.folders["/fake"] = {};
  run.host.Key(keys::kDown).Mark("empty").Key(keys::kEnter);
  EXPECT_EQ(run.Run(), "");
  EXPECT_EQ(HighlightedRow(run.host.At("empty")), 0);
}

TEST(HostDirectory, ListsDotsFirstThenNamesInByteOrderWithoutHiddenOnes) {
  TempDir dir;
  for (const char* name : {"b.gbc", "a.gbc", "Z.gbc", ".hidden"})
    testing::WriteFileBytes(dir.File(name), {1});
  std::filesystem::create_directory(dir.File("sub"));
  std::filesystem::create_directory_symlink(dir.File("sub"), dir.File("link"));
  // The working directory belongs to the whole process, so results are gathered into locals and it
  // is restored before anything is checked.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  HostDirectory host;
  const std::vector<HostEntry> entries = host.List();
  const std::string path = host.CurrentPath();
  const bool changed = host.Change("sub");
  const std::string inside = host.CurrentPath();
  const bool refused = !host.Change("no such folder");
  std::filesystem::current_path(previous);

  std::vector<std::pair<std::string, bool>> got;
  for (const HostEntry& e : entries) got.emplace_back(e.name, e.is_directory);
  // "Z" sorts before "a" by byte value, and the link counts as a directory because its target is
  // one. Directories are not grouped here; that is left to DirectoriesFirst.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{{".", true},
                                                            {"..", true},
                                                            {"Z.gbc", false},
                                                            {"a.gbc", false},
                                                            {"b.gbc", false},
                                                            {"link", true},
                                                            {"sub", true}}));
  EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical(dir.path()));
  EXPECT_TRUE(changed);
  EXPECT_EQ(std::filesystem::path(inside), std::filesystem::canonical(dir.File("sub")));
  EXPECT_TRUE(refused);
}

TEST(HostDirectory, AFolderRemovedWhileShownKeepsItsWaysOut) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("gone"));
  testing::WriteFileBytes(dir.File("gone/rom.gbc"), {1});
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.File("gone"));
  // Removed only after becoming the working directory, which leaves the process in a folder that
  // no longer has a path.
  std::filesystem::remove_all(dir.File("gone"));

  ScriptedHost host;
  Console console{host};
  HostDirectory directory;
  // Enter on "." lists the removed folder again; Down then Enter on ".."
  // leads out of it.
  host.Mark("removed").Key(keys::kEnter).Mark("again");
  host.Key(keys::kDown).Key(keys::kEnter).Mark("out");
  std::optional<std::string> picked;
  // The script has no key after "out", so the selector's next read ends it by exception and picked
  // keeps its nullopt.
  try {
    picked = FileSelector(console, directory);
  } catch (const testing::ScriptEnded&) {
  }
  // The error_code overload keeps a failed lookup from throwing past the restore below, as it
  // would if the selector were still in the removed folder.
  std::error_code removed;
  const auto out = std::filesystem::current_path(removed);
  std::filesystem::current_path(previous);

  EXPECT_EQ(picked, std::nullopt) << "a name was handed over";
  for (const char* mark : {"removed", "again"}) {
    EXPECT_EQ(host.At(mark).Trimmed(3), ".              <DIR>") << mark;
    EXPECT_EQ(host.At(mark).Trimmed(4), "..             <DIR>") << mark;
    EXPECT_EQ(host.At(mark).Trimmed(5), "") << mark;
  }
  EXPECT_EQ(out, std::filesystem::canonical(dir.path()));
  EXPECT_EQ(host.At("out").Trimmed(3), ".              <DIR>");
}

}  // namespace
}  // namespace gsedit
