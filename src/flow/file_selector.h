#pragma once
// The file selector: lists the current directory, walks into directories and
// hands over the name of the file picked with Enter; Esc leaves without one.
//
// The listing comes from the host's own directory functions (no command
// interpreter, no temporary file) and is laid out as fixed-column lines: the
// name in columns 1 to 8, the extension in 10 to 12, "<DIR>" in 16 to 20, two
// summary lines at the end. A name too long for the columns shows a short
// alias there and its full name from column 23.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace gsedit {

struct HostEntry {
  std::string name;  // as the host spells it
  bool is_directory = false;
};

// The host side of the selector.
class Directory {
 public:
  virtual ~Directory() = default;
  virtual std::string CurrentPath() = 0;
  // "." and ".." first (always, even in a directory removed meanwhile), then
  // the other entries in byte order of their names; hidden (dot) entries are
  // left out.
  virtual std::vector<HostEntry> List() = 0;
  // False when the host refuses; the current directory is then unchanged.
  virtual bool Change(const std::string& name) = 0;
};

// The process's own current directory.
class HostDirectory final : public Directory {
 public:
  std::string CurrentPath() override;
  std::vector<HostEntry> List() override;
  bool Change(const std::string& name) override;
};

// One line of the directory list.
struct ListLine {
  std::string text;  // fixed columns, code page 437; empty for an empty slot
  std::string name;  // the real name Enter hands over
  bool operator==(const ListLine&) const = default;
};

// The listing as lines: one per entry, then two summary lines.
std::vector<ListLine> DirectoryListLines(const std::vector<HostEntry>& entries);

inline constexpr int kEntrySlots = 401;  // slots 0 to 400; slot 0 stays empty
inline constexpr int kMostLinesRead = 400;

struct EntryList {
  std::array<ListLine, kEntrySlots> slots{};
  int n = 0;  // slots 1 to n - 1 hold entries, slot n is empty
};

// Reads lines into the slots as the selector always has: at most 399 lines,
// then the last two read (the summary lines, or the line where the limit
// stopped and the one before it) are blanked, leaving at most 398 entries.
EntryList ReadEntryList(const std::vector<ListLine>& lines);

bool IsDirectoryLine(const ListLine& line);

// Directories first, by the selector's own swap passes (they decide the
// order of the files that follow).
void DirectoriesFirst(EntryList& list);

// The first window row shows slot `top`; `row` (1 to 20) is highlighted.
struct SelectorWindow {
  int top = 1;
  int row = 1;
};

// The corrections made on every pass, key or no key.
void SettleWindow(SelectorWindow& window, int n, const EntryList& list);

// A window row as shown: 80 columns, of which the first 14 are the highlight.
std::string WindowRowText(const ListLine& line);

// Runs the selector; returns the picked file's name, relative to the current
// directory (which it may have changed), or nothing when Esc left it.
std::optional<std::string> FileSelector(Console& console, Directory& directory);

}  // namespace gsedit
