/*
 * Shows the current folder as a scrolling list and returns the file the user picks, or nothing on
 * Esc. In each round DirectoryListLines turns the folder's entries into fixed-column text,
 * ReadEntryList moves that text into numbered slots and DirectoriesFirst reorders them; then
 * DrawWindow and SettleWindow alternate as keys arrive. Picking a directory changes into it and
 * starts a new round. The columns bind these steps together, because a directory is recognised by
 * the mark at its place in the text.
 */
#include "flow/file_selector.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "console/file_name_display.h"

namespace gsedit {
namespace {

constexpr std::string_view kInstruction =
    "Use the up and down arrow keys to select a file/directory, then press enter";
constexpr std::string_view kWayOut = "Press Esc to quit gsedit";
// Below the window's 21 rows; printed without a line end, which would scroll
// the screen from there.
constexpr int kWayOutRow = 24;
// A list line holds the name in columns 1 to 8, the extension in 10 to 12, this mark or blanks in
// 16 to 20 and, for a shortened name, the full one from column 23. FixedColumns writes this
// layout; IsDirectoryLine and WindowRowText read it back, so they change together.
constexpr std::string_view kDirMark = "<DIR>";
constexpr std::size_t kNameColumns = 8;
constexpr std::size_t kExtensionColumns = 3;
constexpr std::size_t kAliasPrefix = 6;
constexpr std::size_t kHighlightColumns = 14;

// Columns count from 1. A text that ends before the first column gives an empty field, where
// substr could throw.
std::string Field(const std::string& text, std::size_t first_column, std::size_t width) {
  if (text.size() < first_column) return {};
  return text.substr(first_column - 1, width);
}

std::string TrimRight(std::string s) {
  // For a text of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
  // goes.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string PadTo(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// A displayed name split at its last dot ("." and ".." have no extension).
struct SplitName {
  std::string base;
  std::string extension;
  bool has_dot = false;
};

SplitName Split(const std::string& shown) {
  if (shown == "." || shown == "..") return {shown, {}, false};
  // The last dot counts: "a.tar.gz" splits into "a.tar" and "gz". A dot in front starts the name
  // and marks no extension.
  const std::size_t dot = shown.rfind('.');
  if (dot == std::string::npos || dot == 0) return {shown, {}, false};
  return {shown.substr(0, dot), shown.substr(dot + 1), true};
}

// Whether the name can be read back from the fixed columns exactly.
bool FitsColumns(const SplitName& split) {
  if (split.base.empty() || split.base.size() > kNameColumns) return false;
  if (split.extension.size() > kExtensionColumns) return false;
  if (split.has_dot && split.extension.empty()) return false;  // "name." would lose its dot
  // The reader trims the padding, so a blank at the end of a part could not be told from it.
  if (split.base.back() == ' ') return false;
  if (!split.extension.empty() && split.extension.back() == ' ') return false;
  return true;
}

std::string ColumnKey(const std::string& base, const std::string& extension) {
  // The line end keeps the parts apart: "ab" with "c" and "a" with "bc" would otherwise make the
  // same key.
  return base + '\n' + extension;
}

std::string FixedColumns(const std::string& base, const std::string& extension, bool directory) {
  return PadTo(base, kNameColumns) + ' ' + PadTo(extension, kExtensionColumns) + "   " +
         (directory ? std::string(kDirMark) : std::string(kDirMark.size(), ' '));
}

std::string SummaryLine(std::size_t count, std::string_view what) {
  std::string number = std::to_string(count);
  return PadTo(std::string(number.size() < 9 ? 9 - number.size() : 0, ' ') + number + " " +
                   std::string(what),
               20);
}

std::string PathForRow(const std::string& path) {
  const std::string shown = FileNameForDisplay(path);
  if (shown.size() <= static_cast<std::size_t>(kTextCols)) return shown;
  // The end of a deep path says more than its start.
  return "..." + shown.substr(shown.size() - (kTextCols - 3));
}

void DrawWindow(Console& console, const EntryList& list, const SelectorWindow& window) {
  for (int w = 1; w <= 21; ++w) {
    const std::string row = WindowRowText(list.slots[static_cast<std::size_t>(window.top + w - 1)]);
    console.MoveCursor(w + 2, 1);
    if (w == window.row) {
      console.SetColor(0, 15);
      console.PrintText(std::string_view(row).substr(0, kHighlightColumns));
      console.SetColor(7, 0);
      console.PrintText(std::string_view(row).substr(kHighlightColumns));
    } else {
      console.SetColor(7, 0);
      console.PrintText(row);
    }
  }
}

}  // namespace

std::string HostDirectory::CurrentPath() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    // ERANGE means the buffer is too small, and it is doubled for another try. Any other failure,
    // such as a folder that has been removed, gives an empty path.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<HostEntry> HostDirectory::List() {
  // "." and ".." are always offered, whatever the directory's state: one
  // that cannot be read, or one removed while shown (which lists nothing,
  // not even them), still has its ways out.
  std::vector<HostEntry> entries{{".", true}, {"..", true}};
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return entries;
  std::vector<HostEntry> others;
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name[0] == '.') continue;  // the dot entries, and hidden ones
    struct stat info {};
    // Follows symbolic links: a link to a directory is walked into like one.
    const bool directory = ::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
    others.push_back({name, directory});
  }
  ::closedir(dir);
  // Names compare byte by byte, so "Zelda" comes before "apple". "." and ".." are not part of the
  // sort and stay in front.
  std::sort(others.begin(), others.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
  entries.insert(entries.end(), std::make_move_iterator(others.begin()),
                 std::make_move_iterator(others.end()));
  return entries;
}

bool HostDirectory::Change(const std::string& name) { return ::chdir(name.c_str()) == 0; }

std::vector<ListLine> DirectoryListLines(const std::vector<HostEntry>& entries) {
  std::vector<SplitName> splits;
  std::set<std::string> taken;  // fixed-column forms already on the list
  // This pass notes the names that fit before an alias is made, so an alias cannot take the form
  // of a real name further down the list.
  for (const HostEntry& entry : entries) {
    splits.push_back(Split(FileNameForDisplay(entry.name)));
    if (FitsColumns(splits.back()))
      taken.insert(ColumnKey(splits.back().base, splits.back().extension));
  }
  // Where the search for a free alias number resumes, by the prefix and
  // extension it is made of: every lower number is taken already, so a
  // folder of names sharing a prefix costs one try per name, not one per
  // name before it.
  std::map<std::string, int> next_number;
  std::vector<ListLine> lines;
  std::size_t files = 0;
  std::size_t directories = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const HostEntry& entry = entries[i];
    const SplitName& split = splits[i];
    (entry.is_directory ? directories : files) += 1;
    if (FitsColumns(split)) {
      lines.push_back({FixedColumns(split.base, split.extension, entry.is_directory), entry.name});
      continue;
    }
    const std::string extension = split.extension.substr(0, kExtensionColumns);
    std::string base;
    int& number = next_number[ColumnKey(split.base.substr(0, kAliasPrefix), extension)];
    for (number = std::max(number, 1);; ++number) {
      const std::string suffix = "~" + std::to_string(number);
      // "pokemon_gold.gbc" becomes "pokemo~1" with "gbc", and the next such name gets "~2". From
      // "~10" on the prefix gives up a letter, "pokem~10", so the base stays within eight columns.
      base = split.base.substr(0, std::min(kAliasPrefix, kNameColumns - suffix.size())) + suffix;
      if (taken.insert(ColumnKey(base, extension)).second) break;
    }
    // The number just used is taken, so the next name with this prefix and extension starts one
    // higher.
    ++number;
    lines.push_back(
        {FixedColumns(base, extension, entry.is_directory) + "  " + FileNameForDisplay(entry.name),
         entry.name});
  }
  // ReadEntryList blanks the last two lines it is given. These totals fill that place; without
  // them two real entries would vanish from the list.
  lines.push_back({SummaryLine(files, "File(s)"), {}});
  lines.push_back({SummaryLine(directories, "Dir(s)"), {}});
  return lines;
}

EntryList ReadEntryList(const std::vector<ListLine>& lines) {
  EntryList list;
  int counter = 0;
  std::size_t next = 0;
  for (;;) {
    if (next >= lines.size()) break;
    ++counter;
    if (counter == kMostLinesRead) break;
    list.slots[static_cast<std::size_t>(counter)] = lines[next++];
  }
  // Slots count from 1, and n ends one past the last entry, on a blank slot. Five entries and two
  // totals make seven lines: n is 6, slots 6 and 7 are cleared, and the entries stay in 1 to 5. A
  // list cut off at kMostLinesRead loses its last line read in the same way.
  list.n = counter - 1;
  if (list.n < 0) {
    list.n = 0;
    list.slots[1] = {};
  } else {
    list.slots[static_cast<std::size_t>(list.n) + 1] = {};
    list.slots[static_cast<std::size_t>(list.n)] = {};
  }
  return list;
}

bool IsDirectoryLine(const ListLine& line) {
  return Field(line.text, 16, kDirMark.size()) == kDirMark;
}

// Swaps a directory with a file standing before it until a pass finds no such pair. Directories
// keep their order, but files may not: file 1, file 2, directory becomes directory, file 2, file
// 1. The blank slot n stays last, since nothing after it is compared.
void DirectoriesFirst(EntryList& list) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 1; i <= list.n; ++i) {
      for (int j = 1; j <= list.n; ++j) {
        auto& a = list.slots[static_cast<std::size_t>(i)];
        auto& b = list.slots[static_cast<std::size_t>(j)];
        if (i > j && IsDirectoryLine(a) && !IsDirectoryLine(b)) {
          std::swap(a, b);
          swapped = true;
        }
      }
    }
  }
}

// Brings the window back into range after a key has moved row by one. Leaving the rows 1 to 20
// scrolls top instead. With n = 30 and the cursor on slot 29 (top 10, row 20), Down gives row 20
// and top 11, and the limit n - 20 puts top back to 10. The lower bound on top comes after that
// limit, because a short list makes n - 20 negative.
void SettleWindow(SelectorWindow& window, int n, const EntryList& list) {
  if (window.row > 20) {
    window.row = 20;
    window.top += 1;
  }
  if (window.row < 1) {
    window.row = 1;
    window.top -= 1;
  }
  if (window.top + 20 > n) window.top = n - 20;
  if (window.top + window.row > n) window.row -= 1;
  if (window.top < 1) window.top = 1;
  const int slot = window.top + window.row - 1;
  // Stops the cursor at the end of a short list: with n = 6, Down from row 5 reaches the blank
  // slot 6 and is taken back to 5.
  if (slot >= 0 && slot < kEntrySlots && list.slots[static_cast<std::size_t>(slot)].text.empty()) {
    window.row -= 1;
  }
}

std::string WindowRowText(const ListLine& line) {
  if (line.text.empty()) return std::string(kTextCols, ' ');
  std::string row = PadTo(TrimRight(Field(line.text, 1, kNameColumns)), 9);
  const std::string extension = Field(line.text, 10, kExtensionColumns);
  // Without an extension the dot is left out too. Otherwise it stands in column 10, so the
  // extensions line up below each other.
  row += TrimRight(extension).empty() ? std::string(5, ' ') : PadTo("." + extension, 4);
  row = PadTo(row, 15);
  row += IsDirectoryLine(line) ? std::string(kDirMark) : std::string(kDirMark.size(), ' ');
  // Index 22 is column 23, where DirectoryListLines puts the full name of a shortened entry; it is
  // cut at the screen's width below.
  if (line.text.size() > 22) row = PadTo(row, 22) + line.text.substr(22);
  row = PadTo(row, kTextCols);
  row.resize(kTextCols);
  return row;
}

std::optional<std::string> FileSelector(Console& console, Directory& directory) {
  console.ClearScreen();
  for (;;) {
    EntryList list = ReadEntryList(DirectoryListLines(directory.List()));
    DirectoriesFirst(list);
    console.PrintLine(PathForRow(directory.CurrentPath()));
    console.MoveCursor(2, 1);
    console.PrintLine(kInstruction);
    console.MoveCursor(kWayOutRow, 1);
    console.PrintText(kWayOut);
    // A new window for each folder, so a position from the previous list cannot point past the end
    // of a shorter one.
    SelectorWindow window;
    std::string key;
    do {
      DrawWindow(console, list, window);
      key = console.PollKey();
      if (key == keys::kUp) window.row -= 1;
      if (key == keys::kDown) window.row += 1;
      // Runs after each poll, before the next draw and before the choice is read, since both use
      // top and row as slot indexes.
      SettleWindow(window, list.n, list);
    } while (key != keys::kEnter && key != keys::kEsc);
    console.ClearScreen();
    if (key == keys::kEsc) return std::nullopt;
    const ListLine& chosen = list.slots[static_cast<std::size_t>(window.top + window.row - 1)];
    // The name returned is the entry's own, not the shortened or displayed form, and it is
    // relative to the directory reached by the changes so far.
    if (!IsDirectoryLine(chosen)) return chosen.name;
    // A refused change lists the same directory again.
    directory.Change(chosen.name);
  }
}

}  // namespace gsedit
