// The attack data editor: one attack at a time with every byte of its
// record by name. Up/Down pick a field, Left/Right change it by one, Page
// Up/Down by ten, Enter types a value (a number, or a name where the value
// names something); Esc writes the changed bytes, Q leaves without writing.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "editors/editors.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"
#include "editors/value_input.h"
#include "rom/tables/move_data.h"
#include "rom/tables/move_names.h"
#include "rom/tables/type_names.h"
#include "text/encode.h"

namespace gsedit {
namespace {

constexpr int kNormalColor = 7;    // light grey
constexpr int kSelectedColor = 4;  // red
constexpr int kAttackRow = 3;
constexpr int kFirstFieldRow = 5;
// Sits directly under the last field row, so it moves down by itself when a field is added: 5 + 7
// fields gives row 12.
constexpr int kCategoryRow = kFirstFieldRow + kMoveFieldCount;
constexpr int kValueColumn = 17;
constexpr int kHelpRow = 20;
constexpr int kMessageRow = 22;
constexpr int kLeaveQuestionRow = 23;
constexpr int kBigStep = 10;
// Indexed by the numeric value of a MoveField, so the order here must match the order of that
// enum.
constexpr std::array<std::string_view, kMoveFieldCount> kLabels{
    "Animation", "Effect", "Power", "Type", "Accuracy", "PP", "Effect chance"};

struct AttackScreen {
  std::vector<MoveRecord> records;        // attack n at [n - 1]
  std::vector<MoveRecord> stored;         // as the image holds them
  std::vector<std::string> attack_names;  // shown form, attack n at [n - 1]
  TypeNames types;

  std::string AttackName(int n) const {
    // A number outside the list gives an empty name instead of reading past the vector.
    return n >= 1 && n <= static_cast<int>(attack_names.size())
               ? attack_names[static_cast<std::size_t>(n - 1)]
               : std::string{};
  }
  // Compares contents rather than keeping a flag: a value stepped up and then back down counts as
  // unchanged, and Q then leaves without a question.
  bool Changed() const { return records != stored; }
};

// A value as the screen shows it: its name beside it where it names one, the
// percent beside the byte where it is on the byte scale.
std::string Shown(const AttackScreen& screen, MoveField field, int value) {
  // The number, one blank, then the name. DrawScreen splits the text at that first blank, so the
  // form must stay as it is.
  if (field == MoveField::kType) return std::to_string(value) + " " + screen.types.TypeName(value);
  if (IsPercentField(field))
    return std::to_string(PercentOfByte(value)) + " % (" + std::to_string(value) + ")";
  const std::string_view name = ValueNameOf(MoveFieldOf(field), value);
  return std::to_string(value) + (name.empty() ? "" : " " + std::string(name));
}

void Select(Console& console, bool selected) {
  console.SetColor(selected ? kSelectedColor : kNormalColor);
}

// Row s: 0 the attack, 1 to 7 the fields.
void DrawScreen(Console& console, const AttackScreen& screen, int attack, int s) {
  Select(console, false);
  console.MoveCursor(1, 1);
  console.PrintText("Attack Data Editor");
  console.MoveCursor(kAttackRow, 1);
  console.PrintText("Attack:");
  console.MoveCursor(kAttackRow, kValueColumn);
  Select(console, s == 0);
  console.PrintText(std::to_string(attack));
  Select(console, false);
  console.PrintText(" ");
  console.PrintGlyphs(screen.AttackName(attack));
  // The screen is not cleared between drawings, so each row is padded to its end to cover what a
  // longer earlier name or value left there.
  console.PadToColumn(kTextCols);
  const MoveRecord& record = screen.records[static_cast<std::size_t>(attack - 1)];
  for (int f = 0; f < kMoveFieldCount; ++f) {
    console.MoveCursor(kFirstFieldRow + f, 1);
    console.PrintText(kLabels[static_cast<std::size_t>(f)]);
    console.MoveCursor(kFirstFieldRow + f, kValueColumn);
    // Row s counts the attack as 0, so field f is selected by s == f + 1.
    Select(console, s == f + 1);
    const auto field = static_cast<MoveField>(f);
    const std::string value = Shown(screen, field, FieldValue(record, field));
    // Type names are printed as glyphs, the number as plain text. The first blank is the border
    // because digits contain none: in "20 AB" it is at index 2, so "20 " goes out as text and "AB"
    // as glyphs.
    if (field == MoveField::kType) {
      console.PrintText(value.substr(0, value.find(' ') + 1));
      console.PrintGlyphs(value.substr(value.find(' ') + 1));
    } else {
      console.PrintText(value);
    }
    Select(console, false);
    console.PadToColumn(kTextCols);
  }
  console.MoveCursor(kCategoryRow, 1);
  console.PrintText("Category");
  console.MoveCursor(kCategoryRow, kValueColumn);
  // Worked out from the type in the record at each drawing. It has no selectable row of its own
  // and follows when the type is changed.
  console.PrintText(
      std::string(CategoryName(CategoryOfType(FieldValue(record, MoveField::kType)))) +
      " (from the type)");
  console.PadToColumn(kTextCols);
  console.MoveCursor(kHelpRow, 1);
  console.PrintText("Up/Down: field  Left/Right: -1/+1  PgDn/PgUp: -10/+10  Enter: type a value");
  console.MoveCursor(kHelpRow + 1, 1);
  console.PrintText("Press Esc to save and quit, Q to quit without saving");
}

void ShowMessage(Console& console, const std::string& text) {
  console.MoveCursor(kMessageRow, 1);
  console.PrintText(text);
  console.PadToColumn(kTextCols);
}

// "Power is 0 to 255."
std::string RangeText(MoveField field) {
  const Field& f = MoveFieldOf(field);
  if (IsPercentField(field))
    return std::string(kLabels[static_cast<std::size_t>(field)]) + " is 0 to 100 %.";
  return std::string(kLabels[static_cast<std::size_t>(field)]) + " is " + std::to_string(f.min) +
         " to " + std::to_string(f.max) + ".";
}

// Enter on a field: the value typed, or why it was refused.
std::string TypeFieldValue(Console& console, AttackScreen& screen, int attack, MoveField field) {
  const Field& f = MoveFieldOf(field);
  const std::string label(kLabels[static_cast<std::size_t>(field)]);
  console.MoveCursor(kMessageRow, 1);
  console.PadToColumn(kTextCols);
  console.MoveCursor(kMessageRow, 1);
  // Stays empty for a field whose values have no names; the parser then gets no name lookup.
  std::function<std::string(int)> name_of;
  std::string prompt = label + " (" + std::to_string(f.min) + "-" + std::to_string(f.max);
  if (field == MoveField::kType) {
    name_of = [&](int v) { return screen.types.TypeName(v); };
    prompt += " or a name";
  } else if (!f.values.empty()) {
    name_of = [&](int v) { return std::string(ValueNameOf(f, v)); };
    prompt += " or a name";
  }
  // Replaces the whole prompt, because a percent field is typed in percent and not as its byte.
  // The closing bracket is added when the line is read.
  if (IsPercentField(field)) prompt = label + " in % (0-100";
  const std::string line = console.ReadLine(prompt + "): ");
  // The limits are in the unit that is typed, so a percent is checked against 0 to 100 before it
  // is turned into a byte.
  const int lowest = IsPercentField(field) ? 0 : f.min;
  const int highest = IsPercentField(field) ? 100 : f.max;
  const TypedValue typed = ParseTypedValue(line, lowest, highest, name_of);
  switch (typed.kind) {
    // An empty line keeps the old value and shows no message.
    case TypedValue::Kind::kEmpty:
      return {};
    case TypedValue::Kind::kOutOfRange:
      return "Refused: " + RangeText(field);
    case TypedValue::Kind::kUnknown:
      return "Refused: no such name.";
    case TypedValue::Kind::kValue:
      break;
  }
  const int value = IsPercentField(field) ? ByteOfPercent(typed.value) : typed.value;
  // Reached only with an accepted value; the refusals above have returned with the record
  // untouched.
  screen.records[static_cast<std::size_t>(attack - 1)][static_cast<std::size_t>(field)] =
      static_cast<std::uint8_t>(value);
  return {};
}

// Enter on the attack: the attack typed by number or name.
std::string TypeAttack(Console& console, const AttackScreen& screen, int& attack) {
  console.MoveCursor(kMessageRow, 1);
  console.PadToColumn(kTextCols);
  console.MoveCursor(kMessageRow, 1);
  const std::string line = console.ReadLine("Attack (1-251 or a name): ");
  const TypedValue typed =
      ParseTypedValue(line, 1, kMoveCount, [&](int n) { return screen.AttackName(n); });
  // The attack changes only for an accepted number or name; after a refusal the same attack stays
  // on the screen.
  if (typed.kind == TypedValue::Kind::kValue) attack = typed.value;
  if (typed.kind == TypedValue::Kind::kOutOfRange) return "Refused: attacks are 1 to 251.";
  if (typed.kind == TypedValue::Kind::kUnknown) return "Refused: no such attack.";
  return {};
}

// Works on n - 1 so that the remainder starts at 0. The added multiple of kMoveCount keeps the
// left side from going negative, where % would give a negative result. With 251 attacks, a step
// from 1 by -10 gives n = -9: (-10 + 2510) % 251 = 241, so attack 242.
int WrapAttack(int n) { return (n - 1 + kMoveCount * 10) % kMoveCount + 1; }

}  // namespace

void MoveDataEditor(Session& session) {
  if (!TablesThere(session, {Table::kMoves, Table::kMoveNames, Table::kTypeNames})) return;
  Console& console = session.console;
  AttackScreen screen{ReadMoves(session.rom, session.layout),
                      {},
                      {},
                      TypeNames(session.rom, session.layout, session.code_to_text)};
  // The copy must be taken before the first edit, since Changed() compares against it.
  screen.stored = screen.records;
  // Added in table order, which puts attack n at [n - 1] as AttackName expects.
  for (const EndedText& name : ReadMoveNames(session.rom, session.layout))
    screen.attack_names.push_back(DecodeText(session.code_to_text, name.bytes).text);
  console.ClearScreen();

  int attack = 1;
  int s = 0;  // every visit starts on the attack number
  std::string message;
  for (;;) {
    DrawScreen(console, screen, attack, s);
    ShowMessage(console, message);
    const std::string key = console.PollKey();
    // A poll without a key skips the clearing below, so a message stays up until the next key
    // press.
    if (key.empty()) continue;
    message.clear();
    // Up from the attack goes to the last field, and Down from the last field returns to the
    // attack.
    if (key == keys::kUp) s = s == 0 ? kMoveFieldCount : s - 1;
    if (key == keys::kDown) s = s == kMoveFieldCount ? 0 : s + 1;
    const int d = key == keys::kLeft       ? -1
                  : key == keys::kRight    ? 1
                  : key == keys::kPageDown ? -kBigStep
                  : key == keys::kPageUp   ? kBigStep
                                           : 0;
    if (d != 0 && s == 0) {
      attack = WrapAttack(attack + d);
    } else if (d != 0) {
      const auto field = static_cast<MoveField>(s - 1);
      const Field& f = MoveFieldOf(field);
      // A reference into the record, so the assignment below is the edit itself.
      std::uint8_t& byte =
          screen.records[static_cast<std::size_t>(attack - 1)][static_cast<std::size_t>(s - 1)];
      // Computed as int so that a step past a byte's range is seen and not wrapped. With a maximum
      // of 255, 250 + 10 is 260: the range message appears and the value stops at 255. Attack
      // numbers wrap round instead.
      const int want = byte + d;
      if (want < f.min || want > f.max) message = "Refused: " + RangeText(field);
      byte = static_cast<std::uint8_t>(std::clamp(want, f.min, f.max));
    }
    if (key == keys::kEnter) {
      message = s == 0 ? TypeAttack(console, screen, attack)
                       : TypeFieldValue(console, screen, attack, static_cast<MoveField>(s - 1));
      // Neither DrawScreen nor ShowMessage touches the row below the message, so leftovers of the
      // typed line would stay there.
      console.MoveCursor(kMessageRow + 1, 1);
      console.PadToColumn(kTextCols);
    }
    if (key == keys::kEsc) break;
    // The question comes only when there are changes to lose; if it is not confirmed, the loop
    // goes on with the edits intact.
    if (IsLeaveKey(key) &&
        (!screen.Changed() || AskLeaveWithoutSaving(console, kLeaveQuestionRow))) {
      console.ClearScreen();
      return;
    }
  }

  console.ClearScreen();
  // With nothing changed, Esc ends here, before MayWrite is consulted.
  if (!screen.Changed()) return;
  if (!MayWrite(session)) {
    console.ClearScreen();
    return;
  }
  console.PrintText("Saving...");
  // Until this call the edits exist only in screen.records; every earlier return drops them.
  WriteMoves(session.rom, session.layout, screen.records);
  console.PrintLine("done.");
  console.Pause(0.3);
  console.ClearScreen();
}

}  // namespace gsedit
