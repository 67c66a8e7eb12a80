// The base stats editor: one Pokemon at a time with every field of its base
// data record, and its TM/HM learnset as a grid (Tab between the two). The
// arrows pick and change a field, Page Up and Page Down change it by ten,
// Enter types a value, Space toggles a TM or HM; Esc writes every change
// back, Q leaves without writing.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/base_stats_data.h"
#include "editors/editors.h"
#include "editors/picture_view.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"

namespace gsedit {
namespace {

constexpr int kNormalColor = 7;    // light grey
constexpr int kSelectedColor = 4;  // red
constexpr int kFixedColor = 8;     // dark grey: shown, never changed
constexpr int kFirstFieldRow = 5;
constexpr int kFieldRows = 11;  // then the second column
constexpr std::array<int, 2> kFieldColumns{1, 41};
constexpr int kValueOffset = 17;  // from a field's column to its value
// The second column's values take columns 58 to 79 (41 + 17, then 22 wide), so a full row ends
// before column 80.
constexpr int kValueWidth = 22;
constexpr int kGridRows = 15;  // TM/HM entries per grid column
constexpr int kGridColumnWidth = 20;
constexpr int kHelpRow = 21;
constexpr int kMessageRow = 23;
constexpr int kLeaveQuestionRow = 24;
constexpr int kPageStep = 10;
constexpr std::string_view kNumberHint =
    "The Pokemon: Left/Right, PgUp/PgDn, or Enter to type its number";

enum class Part { kFields, kGrid };

// The fields Up and Down pick, in screen order; the fixed ones are only shown.
std::vector<const BaseDataField*> ChangeableFields() {
  std::vector<const BaseDataField*> fields;
  for (const BaseDataField& field : kBaseDataFields) {
    if (field.kind != BaseFieldKind::kFixed) fields.push_back(&field);
  }
  return fields;
}

// The changeable fields first, then the fixed ones: the screen's order.
std::vector<const BaseDataField*> ShownFields() {
  std::vector<const BaseDataField*> fields = ChangeableFields();
  for (const BaseDataField& field : kBaseDataFields) {
    if (field.kind == BaseFieldKind::kFixed) fields.push_back(&field);
  }
  return fields;
}

// Only an ASCII small letter is raised, by the 32 that separates the two cases; any other first
// character, and an empty name, pass unchanged.
std::string Label(std::string_view name) {
  std::string label(name);
  if (!label.empty() && label[0] >= 'a' && label[0] <= 'z')
    label[0] = static_cast<char>(label[0] - 32);
  return label;
}

// Cuts a longer text as well as padding a shorter one, so that a redraw covers exactly the old
// cells. The width must not be negative: the cast would turn it into a huge size.
std::string Fitted(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

void Select(Console& console, bool selected, bool fixed = false) {
  console.SetColor(selected ? kSelectedColor : fixed ? kFixedColor : kNormalColor);
}

// The field's byte and values, for the message row: "HP: byte 1, 1 to 255".
std::string FieldHint(const BaseDataField& field) {
  std::string hint = Label(field.field.name) + ": byte " + std::to_string(field.byte);
  if (field.bits < 8) hint += field.shift == 0 ? " (low 4 bits)" : " (high 4 bits)";
  if (field.kind == BaseFieldKind::kSteps) {
    std::string steps;
    for (const ValueName& step : field.field.values)
      steps += (steps.empty() ? "" : ", ") + std::to_string(step.value);
    return hint + ", " + steps;
  }
  return hint + ", " + std::to_string(field.field.min) + " to " + std::to_string(field.field.max);
}

std::string Refusal(const std::string& value, const BaseDataField& field) {
  return "Refused: " + value + ". " + FieldHint(field);
}

// One Pokemon number serves both parts, while the field and the grid entry are kept apart. Tab
// therefore returns to the place last used in each part.
struct Cursor {
  Part part = Part::kFields;
  int n = 1;      // the Pokemon
  int field = 0;  // 0: the Pokemon's number; k: changeable field k
  int entry = 0;  // 0: the Pokemon's number; k: TM/HM entry k
};

void DrawHeader(Console& console, const BaseStatsData& data, const Cursor& at) {
  Select(console, false);
  console.MoveCursor(1, 1);
  console.PrintText(at.part == Part::kFields ? "Base Stats Editor"
                                             : "Base Stats Editor: TMs and HMs");
  console.PadToColumn(kTextCols);
  console.MoveCursor(2, 1);
  console.PrintText("Pokemon name: ");
  console.PrintGlyphs(data.PokemonName(at.n));
  // The screen is not cleared between redraws, so these blanks wipe the end of a longer name shown
  // before.
  console.PrintText(Blanks(12));
  console.MoveCursor(3, 1);
  console.PrintText("Number: ");
  const bool on_number = at.part == Part::kFields ? at.field == 0 : at.entry == 0;
  Select(console, on_number);
  console.PrintNumber(at.n);
  Select(console, false);
  // Covers the digit left over when the number gets shorter, as from 100 to 99.
  console.PrintText("  ");
}

void DrawFields(Console& console, const BaseStatsData& data, const Cursor& at) {
  const std::vector<const BaseDataField*> shown = ShownFields();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const BaseDataField& field = *shown[i];
    // Fills the first column downwards, then the second: i = 10 is on row 15 of column 1, and i =
    // 11 is back on row 5 at column 41.
    const int row = kFirstFieldRow + static_cast<int>(i) % kFieldRows;
    const int column = kFieldColumns[i / kFieldRows];
    const bool fixed = field.kind == BaseFieldKind::kFixed;
    // The + 1 is there because field 0 stands for the Pokemon's number in the header. A fixed
    // field never counts as selected.
    const bool selected = !fixed && at.field == static_cast<int>(i) + 1;
    console.MoveCursor(row, column);
    Select(console, false, fixed);
    console.PrintText(Fitted(Label(field.field.name), kValueOffset));
    Select(console, selected, fixed);
    console.PrintGlyphs(Fitted(data.ValueText(at.n, field), kValueWidth));
  }
  Select(console, false);
  console.MoveCursor(kHelpRow, 1);
  console.PrintText("Up/Down: field  Left/Right: -1/+1  PgUp/PgDn: +10/-10  Enter: type  Tab: TMs");
  console.PadToColumn(kTextCols);
}

void DrawGrid(Console& console, const BaseStatsData& data, const Cursor& at) {
  // Visits all 60 cells, four columns of 15, even when the list is shorter. Entry 16 starts the
  // second column at row 5, column 21, and entry 60 ends the fourth at row 19, column 61.
  for (int k = 1; k <= kGridRows * 4; ++k) {
    const int row = kFirstFieldRow + (k - 1) % kGridRows;
    const int column = 1 + (k - 1) / kGridRows * kGridColumnWidth;
    console.MoveCursor(row, column);
    Select(console, at.entry == k);
    if (k > data.TmHmEntries()) {
      console.PrintText(Blanks(kGridColumnWidth - 1));
      continue;
    }
    const std::string entry =
        std::string(data.Learns(at.n, k) ? "x " : "- ") + TmHmEntryName(k) + " ";
    console.PrintText(entry);
    // The attack name gets what the mark and the entry name leave of 19 columns: after a
    // 7-character "x TM01 " that is 12. The twentieth column separates the grid columns.
    console.PrintGlyphs(
        Fitted(data.TmHmAttack(k), kGridColumnWidth - 1 - static_cast<int>(entry.size())));
  }
  Select(console, false);
  console.MoveCursor(kHelpRow, 1);
  console.PrintText("Arrows: entry or number  Space: learns (x) or not  Tab: the fields");
  console.PadToColumn(kTextCols);
}

// Padding to the row's width means an empty text clears the message row, which TypeValue uses
// before it prompts.
void Message(Console& console, const std::string& text) {
  console.MoveCursor(kMessageRow, 1);
  console.PrintText(Fitted(text, kTextCols - 1));
}

// Asks for a value on the message row; the text of a refusal, or empty.
std::string TypeValue(Console& console, BaseStatsData& data, int n, const BaseDataField& field) {
  const bool named = field.kind != BaseFieldKind::kNumber;
  Message(console, "");
  console.MoveCursor(kMessageRow, 1);
  const std::string typed =
      console.ReadField(Label(field.field.name) + " (" + std::to_string(field.field.min) + " to " +
                        std::to_string(field.field.max) + (named ? " or a name" : "") + "): ");
  console.MoveCursor(kMessageRow + 1, 1);
  console.PadToColumn(kTextCols);
  if (typed.empty()) return {};
  const std::optional<int> value = data.TypedValue(field, typed);
  // Text that gives no value and a value that SetValue turns down both end in the same refusal,
  // with the record unchanged. Plain Enter on an empty prompt is no refusal and keeps the old
  // value.
  if (value && data.SetValue(n, field, *value)) return {};
  return Refusal(typed, field);
}

// Steps past either end land on the other end: with 251 as the highest, 252 gives 1 and 0 gives
// 251. The overshoot is not carried over, which suits steps of one.
int Wrap(int value, int highest) {
  if (value > highest) return 1;
  if (value < 1) return highest;
  return value;
}

// A key on the fields; returns the message to show.
std::string FieldKey(Console& console, BaseStatsData& data, Cursor& at, const std::string& key) {
  const std::vector<const BaseDataField*> fields = ChangeableFields();
  const int last = static_cast<int>(fields.size());
  if (key == keys::kUp) at.field = at.field == 0 ? last : at.field - 1;
  if (key == keys::kDown) at.field = at.field == last ? 0 : at.field + 1;
  const int d = key == keys::kLeft ? -1 : key == keys::kRight ? 1 : 0;
  const int page = key == keys::kPageUp ? kPageStep : key == keys::kPageDown ? -kPageStep : 0;
  if (at.field == 0) {
    if (d != 0) at.n = Wrap(at.n + d, kPokemonCount);
    // Pages stop at the ends where the arrows wrap: Page Down from number 5 gives 1, and Page Up
    // from 245 gives 251.
    if (page != 0) at.n = std::clamp(at.n + page, 1, kPokemonCount);
    if (key == keys::kEnter) {
      Message(console, "");
      console.MoveCursor(kMessageRow, 1);
      const std::string typed = console.ReadField("Pokemon number (1 to 251): ");
      console.MoveCursor(kMessageRow + 1, 1);
      console.PadToColumn(kTextCols);
      // Zero can mean "no valid number" here because the accepted range starts at 1. An empty
      // entry keeps the current Pokemon without a message.
      if (const int n = WholeNumberIn(typed, 1, kPokemonCount)) {
        at.n = n;
      } else if (!typed.empty()) {
        return "Refused: " + typed + " is no Pokemon number (1 to 251)";
      }
    }
    return std::string(kNumberHint);
  }
  const BaseDataField& field = *fields[static_cast<std::size_t>(at.field - 1)];
  const bool big = field.kind == BaseFieldKind::kNumber || field.kind == BaseFieldKind::kItem;
  // Only numbers and items move by ten. For the other kinds a page key is cut down to a single
  // step, 10 / 10 = 1, in the same direction.
  const int steps = d != 0 ? d : big ? page : page / kPageStep;
  if (steps != 0) {
    const int value = data.Stepped(at.n, field, steps);
    // The stepped value is not limited beforehand: in a field that ends at 255, Page Up from 250
    // asks for 260, is refused and leaves 250 in place.
    if (!data.SetValue(at.n, field, value)) return Refusal(std::to_string(value), field);
  }
  if (key == keys::kEnter) return TypeValue(console, data, at.n, field);
  return FieldHint(field);
}

// A key on the grid.
void GridKey(BaseStatsData& data, Cursor& at, const std::string& key) {
  const int entries = data.TmHmEntries();
  if (at.entry == 0) {
    const int d = key == keys::kLeft ? -1 : key == keys::kRight ? 1 : 0;
    if (d != 0) at.n = Wrap(at.n + d, kPokemonCount);
    const int page = key == keys::kPageUp ? kPageStep : key == keys::kPageDown ? -kPageStep : 0;
    if (page != 0) at.n = std::clamp(at.n + page, 1, kPokemonCount);
    if (key == keys::kDown) at.entry = 1;
    if (key == keys::kUp) at.entry = entries;
    return;
  }
  // Up from the top of any grid column goes to the number: for entry 16, (16 - 1) % 15 is 0. Down
  // instead runs on from entry 15 to 16, into the next column.
  if (key == keys::kUp) at.entry = (at.entry - 1) % kGridRows == 0 ? 0 : at.entry - 1;
  if (key == keys::kDown) at.entry = at.entry == entries ? 0 : at.entry + 1;
  if (key == keys::kLeft && at.entry > kGridRows) at.entry -= kGridRows;
  // Right stops at the last entry when there is none beside the current one: with 57 entries, 50
  // goes to 57. Left does nothing in the first column.
  if (key == keys::kRight) at.entry = std::min(at.entry + kGridRows, entries);
  if (key == keys::kSpace) data.ToggleLearns(at.n, at.entry);
}

}  // namespace

// All edits are made to the copy held in `data`. The ROM is written in one place, data.Save(),
// reached only through Esc with changes made and MayWrite agreeing; the other ways out drop the
// edits.
void BaseStatsEditor(Session& session) {
  if (!TablesThere(session, {Table::kBaseData, Table::kPokemonNames})) return;
  Console& console = session.console;
  BaseStatsData data(session.rom, session.layout, session.version, session.code_to_text);

  console.ClearScreen();
  console.PrintLine("Please wait... generating data...");
  data.Load();
  console.ClearScreen();

  Cursor at;
  std::string message;
  for (;;) {
    if (at.part == Part::kFields) {
      DrawHeader(console, data, at);
      DrawFields(console, data, at);
    } else {
      DrawHeader(console, data, at);
      DrawGrid(console, data, at);
    }
    console.MoveCursor(kHelpRow + 1, 1);
    console.PrintText("Press Esc to save and quit, Q to quit without saving");
    Message(console, message);
    const std::string key = console.PollKey();
    // Without a key the loop just redraws. The message is cleared after this test, so it stays
    // visible until the next key press.
    if (key.empty()) continue;
    message.clear();
    if (key == keys::kEsc) break;
    if (IsLeaveKey(key)) {
      // The question is asked only when there is something to lose. If the user decides to stay,
      // the key is used up and does not reach the field or grid handling.
      if (!data.Changed() || AskLeaveWithoutSaving(console, kLeaveQuestionRow)) {
        console.ClearScreen();
        return;
      }
      continue;
    }
    if (key == "p" || key == "P") {
      // The pictures, from this Pokemon on; back at the one they ended on.
      at.n = PictureView(session, at.n);
      console.ClearScreen();
      continue;
    }
    if (key == keys::kTab) {
      at.part = at.part == Part::kFields ? Part::kGrid : Part::kFields;
      // The two parts lay out the same rows differently, and neither blanks everything the other
      // drew.
      console.ClearScreen();
      continue;
    }
    if (at.part == Part::kFields) {
      message = FieldKey(console, data, at, key);
    } else {
      GridKey(data, at, key);
    }
  }

  console.ClearScreen();
  // Leaving without changes skips MayWrite as well as the write.
  if (!data.Changed()) return;
  if (!MayWrite(session)) {
    console.ClearScreen();
    return;
  }
  console.PrintText("Saving...");
  data.Save();
  console.PrintLine("done.");
  console.Pause(0.3);
  console.ClearScreen();
}

}  // namespace gsedit
