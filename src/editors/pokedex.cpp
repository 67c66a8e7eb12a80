#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "rom/tables.h"
#include "text/encode.h"

namespace gsedit {
namespace {

constexpr int kShownLines = 6;
constexpr int kLastColumn = 80;
constexpr int kHelpRow = 8;
constexpr int kBlanksOverHelp = 233;  // rows 8 and 9 and most of row 10

const char* const kNumberPrompt = "Enter pokedex number (enter nothing to cancel): ";

// One line of an entry's text: the bytes between two line or page ends.
struct DexLine {
  long long offset = 0;  // 0-based offset of its first byte
  DecodedText stored;
  std::string cells;            // as edited
  std::vector<bool> untouched;  // per cell: not overwritten by a typed key
  int Width() const { return std::min(static_cast<int>(cells.size()), kLastColumn); }
};

struct DexEntry {
  long long text = 0;          // 0-based offset of page 1's first byte
  std::vector<DexLine> lines;  // lines 1 to 6; missing ones are empty
};

// Cuts a page at its line ends (the code shown as "*") into lines.
void AddLines(const CodeTable& table, long long offset, const std::vector<std::uint8_t>& page,
              std::vector<DexLine>& lines) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= page.size(); ++i) {
    if (i < page.size() && table[page[i]] != "*") continue;
    DexLine line;
    line.offset = offset + static_cast<long long>(start);
    line.stored = DecodeText(table, std::span(page).subspan(start, i - start));
    line.cells = line.stored.text;
    line.untouched.assign(line.cells.size(), true);
    lines.push_back(std::move(line));
    start = i + 1;
  }
}

// Entry n cut into its lines; nothing when the file ends before it.
std::optional<DexEntry> FindEntry(const Session& session, int n) {
  const std::optional<PokedexEntryBytes> found = ReadPokedexEntry(session.rom, session.layout, n);
  if (!found) return std::nullopt;
  DexEntry entry;
  entry.text = found->page1.offset;
  AddLines(session.code_to_text, found->page1.offset, found->page1.bytes, entry.lines);
  AddLines(session.code_to_text, found->page2.offset, found->page2.bytes, entry.lines);
  // Lines after the sixth are never shown or written.
  entry.lines.resize(kShownLines);
  return entry;
}

void DrawGrid(Console& console, const DexEntry& entry, int x, int y) {
  for (int r = 1; r <= kShownLines; ++r) {
    const DexLine& line = entry.lines[static_cast<std::size_t>(r - 1)];
    for (int c = 1; c <= line.Width(); ++c) {
      console.MoveCursor(r, c);
      if (c == x && r == y) {
        console.SetColor(0, 7);
      } else {
        console.SetColor(7, 0);
      }
      console.PrintText(std::string(1, line.cells[static_cast<std::size_t>(c - 1)]));
    }
  }
}

// The edit loop; returns when Enter is pressed.
void EditLines(Console& console, DexEntry& entry) {
  int x = 1;
  int y = 1;
  for (;;) {
    DrawGrid(console, entry, x, y);
    const std::string key = console.PollKey();
    DexLine& line = entry.lines[static_cast<std::size_t>(y - 1)];
    if (key == keys::kUp) {
      --y;
    } else if (key == keys::kDown) {
      ++y;
    } else if (key == keys::kLeft || key == keys::kBackspace) {
      --x;
    } else if (key == keys::kRight) {
      ++x;
    } else if (key == keys::kEnter) {
      return;
    } else if (IsTextKey(key) && x >= 1 && x <= line.Width()) {
      // On an empty line x is 0 and there is nothing to replace.
      line.cells[static_cast<std::size_t>(x - 1)] = key[0];
      line.untouched[static_cast<std::size_t>(x - 1)] = false;
      ++x;
    }
    y = std::clamp(y, 1, kShownLines);
    x = std::max(x, 1);
    x = std::min(x, entry.lines[static_cast<std::size_t>(y - 1)].Width());
  }
}

void ShowAndWait(Console& console, const std::string& message) {
  console.PrintLine(message);
  console.PrintLine("Nothing has been written. Press any key.");
  console.WaitKey();
}

// Writes lines 1 to 6, each over exactly the bytes it was read from; the
// line and page ends between them stay as stored. False (nothing written)
// when a line would need a different number of bytes.
bool WriteEntry(Session& session, const DexEntry& entry, int& bad_line) {
  std::vector<std::vector<std::uint8_t>> encoded;
  long long end = entry.text;
  for (int i = 0; i < kShownLines; ++i) {
    const DexLine& line = entry.lines[static_cast<std::size_t>(i)];
    encoded.push_back(EncodeEdited(session.code_to_text, TextVariant::kPokedex, line.stored,
                                   line.cells, line.untouched));
    if (encoded.back().size() != line.stored.bytes.size()) {
      bad_line = i + 1;
      return false;
    }
    if (!line.stored.bytes.empty()) {
      end = std::max(end, line.offset + static_cast<long long>(line.stored.bytes.size()));
    }
  }
  if (end == entry.text) return true;
  std::vector<std::uint8_t> block =
      session.rom.ReadAt(entry.text, static_cast<int>(end - entry.text));
  for (int i = 0; i < kShownLines; ++i) {
    const DexLine& line = entry.lines[static_cast<std::size_t>(i)];
    const std::vector<std::uint8_t>& bytes = encoded[static_cast<std::size_t>(i)];
    if (bytes.empty()) continue;
    std::copy(bytes.begin(), bytes.end(), block.begin() + (line.offset - entry.text));
  }
  session.rom.WriteAt(entry.text, block);
  return true;
}

void EditEntry(Session& session, DexEntry& entry) {
  Console& console = session.console;
  console.ClearScreen();
  TakeAltBlankOutOfSearch(session.code_to_text, TextVariant::kPokedex);
  console.MoveCursor(kHelpRow, 1);
  console.PrintLine("Use arrow keys to navigate, use letter keys, space, . , and - to write.");
  console.PrintLine("When you have finished, press the Enter key.");
  EditLines(console, entry);

  console.SetColor(7, 0);
  console.MoveCursor(kHelpRow, 1);
  console.PrintLine(std::string(kBlanksOverHelp, ' '));
  console.MoveCursor(kHelpRow, 1);
  if (AskYesNo(console, "Are you sure you would like to change the pokedex???") == 'N') return;
  if (!MayWrite(session)) return;
  int bad_line = 0;
  if (!WriteEntry(session, entry, bad_line)) {
    ShowAndWait(console, "Line " + std::to_string(bad_line) +
                             " would not fit in its stored place; the entry was left as it is.");
  }
}

}  // namespace

void PokedexEditor(Session& session) {
  Console& console = session.console;
  for (;;) {
    console.ClearScreen();
    const int number = ReadWholeNumberIn(console, kNumberPrompt, 1, kPokemonCount);
    if (number == 0) return;
    console.ClearScreen();
    console.PrintLine("Please wait while the rom is searched...");
    std::optional<DexEntry> entry = FindEntry(session, number);
    if (!entry) {
      ShowAndWait(console, "The rom ends before entry " + std::to_string(number) + " is found.");
      continue;
    }
    EditEntry(session, *entry);
  }
}

}  // namespace gsedit
