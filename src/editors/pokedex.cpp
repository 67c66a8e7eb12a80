#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"
#include "rom/tables/pokedex_entries.h"
#include "text/encode.h"

namespace gsedit {
namespace {

constexpr int kShownLines = 6;
constexpr int kLastColumn = 80;
constexpr int kHelpRow = 8;
constexpr int kBlanksOverHelp = 233;  // rows 8 and 9 and most of row 10

const char* const kNumberPrompt = "Enter pokedex number (enter nothing to cancel): ";

// One line of an entry's text as shown and edited.
struct DexLine {
  PokedexLine stored_line;  // where it lies and its bytes
  DecodedText stored;
  std::string cells;            // as edited
  std::vector<bool> untouched;  // per cell: not overwritten by a typed key
  int Width() const { return std::min(static_cast<int>(cells.size()), kLastColumn); }
};

struct DexEntry {
  std::vector<DexLine> lines;  // lines 1 to 6; missing ones are empty
};

// Entry n cut into its lines; nothing when the file ends before it.
std::optional<DexEntry> FindEntry(const Session& session, const CodeTable& table, int n) {
  const std::optional<PokedexEntryBytes> found = ReadPokedexEntry(session.rom, session.layout, n);
  if (!found) return std::nullopt;
  DexEntry entry;
  for (PokedexLine& stored : PokedexLines(*found)) {
    DexLine line;
    line.stored = DecodeText(table, stored.bytes);
    line.stored_line = std::move(stored);
    line.cells = line.stored.text;
    line.untouched.assign(line.cells.size(), true);
    entry.lines.push_back(std::move(line));
  }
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
      console.PrintGlyphs(std::string(1, line.cells[static_cast<std::size_t>(c - 1)]));
    }
  }
}

// The edit loop; returns when Enter is pressed.
void EditLines(Console& console, DexEntry& entry) {
  int x = 1;
  int y = 1;
  TwoKeyForms forms;
  for (;;) {
    DrawGrid(console, entry, x, y);
    const std::string key = forms.Take(console.PollKey());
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
// line and page ends between them stay as stored. Returns 0, or the line
// (nothing written) that would need a different number of bytes.
int WriteEntry(Session& session, const CodeTable& table, const DexEntry& entry) {
  std::vector<PokedexLine> lines;
  std::vector<std::vector<std::uint8_t>> encoded;
  for (const DexLine& line : entry.lines) {
    lines.push_back(line.stored_line);
    encoded.push_back(
        EncodeEdited(table, TextVariant::kPokedex, line.stored, line.cells, line.untouched));
  }
  return WritePokedexLines(session.rom, lines, encoded);
}

void EditEntry(Session& session, CodeTable& table, DexEntry& entry) {
  Console& console = session.console;
  console.ClearScreen();
  TakeAltBlankOutOfSearch(table, TextVariant::kPokedex);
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
  if (const int bad_line = WriteEntry(session, table, entry); bad_line != 0) {
    ShowAndWait(console, "Line " + std::to_string(bad_line) +
                             " would not fit in its stored place; the entry was left as it is.");
  }
}

}  // namespace

void PokedexEditor(Session& session) {
  if (!TablesThere(session, {Table::kPokedexDataPointerTable})) return;
  Console& console = session.console;
  // The visit's own table: the blank taken out of the search stays so for
  // every entry of the visit.
  CodeTable table = session.code_to_text;
  for (;;) {
    console.ClearScreen();
    const int number = ReadWholeNumberIn(console, kNumberPrompt, 1, kPokemonCount);
    if (number == 0) return;
    console.ClearScreen();
    console.PrintLine("Please wait while the rom is searched...");
    std::optional<DexEntry> entry = FindEntry(session, table, number);
    if (!entry) {
      ShowAndWait(console, "The rom ends before entry " + std::to_string(number) + " is found.");
      continue;
    }
    EditEntry(session, table, *entry);
  }
}

}  // namespace gsedit
