// The TM/HM list editor: each TM and HM (and Crystal's three tutor
// attacks) with the attack it teaches, in three columns. Up/Down pick an
// entry, Left/Right step to the previous or next attack not in the list,
// Page Up/Down ten attacks on, Enter types an attack by number or name;
// 0x00 and an attack twice are refused, as the game's search would read
// them wrongly. Esc writes the changed bytes (a tutor entry also in the
// tutor's code), Q leaves without writing.

#include <algorithm>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"
#include "editors/value_input.h"
#include "rom/tables/move_names.h"
#include "rom/tables/tm_hm_list.h"
#include "text/encode.h"

namespace gsedit {
namespace {

constexpr int kNormalColor = 7;    // light grey
constexpr int kSelectedColor = 4;  // red
constexpr int kFirstRow = 3;
constexpr int kRowsPerColumn = 20;
constexpr int kColumnWidth = 26;
constexpr int kHelpRow = 23;
constexpr int kMessageRow = 24;
constexpr int kLeaveQuestionRow = kMessageRow;
constexpr int kBigStep = 10;

struct TmHmScreen {
  std::vector<std::uint8_t> list;         // entry k's attack at [k - 1]
  std::vector<std::uint8_t> stored;       // as the image holds it
  std::vector<std::string> attack_names;  // shown form, attack n at [n - 1]
  bool tutor_code = false;                // the tutor's code found (Crystal)

  std::string AttackName(int n) const {
    return n >= 1 && n <= static_cast<int>(attack_names.size())
               ? attack_names[static_cast<std::size_t>(n - 1)]
               : "attack " + std::to_string(n);
  }
  bool InList(int attack, int except) const {
    for (std::size_t e = 0; e < list.size(); ++e) {
      if (static_cast<int>(e) + 1 != except && list[e] == attack) return true;
    }
    return false;
  }
};

void DrawScreen(Console& console, const TmHmScreen& screen, int selected, bool crystal) {
  console.SetColor(kNormalColor);
  console.MoveCursor(1, 1);
  console.PrintText("TM/HM Editor");
  if (crystal && !screen.tutor_code) console.PrintText("   (the move tutor's code was not found)");
  console.PadToColumn(kTextCols);
  for (int e = 1; e <= static_cast<int>(screen.list.size()); ++e) {
    const int column = 1 + (e - 1) / kRowsPerColumn * kColumnWidth;
    console.MoveCursor(kFirstRow + (e - 1) % kRowsPerColumn, column);
    console.SetColor(kNormalColor);
    console.PrintText(TmHmEntryName(e) + " ");
    console.SetColor(e == selected ? kSelectedColor : kNormalColor);
    const std::string name = screen.AttackName(screen.list[static_cast<std::size_t>(e - 1)]);
    console.PrintGlyphs(name);
    console.SetColor(kNormalColor);
    console.PrintText(std::string(
        static_cast<std::size_t>(std::max(0, kColumnWidth - 6 - static_cast<int>(name.size()))),
        ' '));
  }
  console.MoveCursor(kHelpRow, 1);
  console.PrintText(
      "Up/Down: entry  Left/Right, PgDn/PgUp: attack  Enter: type  Esc: save  Q: quit");
}

void ShowMessage(Console& console, const std::string& text) {
  console.MoveCursor(kMessageRow, 1);
  console.PrintText(text);
  console.PadToColumn(kTextCols);
}

// The next attack `steps` away not in the list elsewhere (stepping past
// 251 comes in at 1).
int Step(const TmHmScreen& screen, int entry, int attack, int steps) {
  const int d = steps > 0 ? 1 : -1;
  for (int taken = 0; taken < std::abs(steps);) {
    attack = (attack - 1 + d + kMoveCount) % kMoveCount + 1;
    if (!screen.InList(attack, entry)) ++taken;
  }
  return attack;
}

std::string Change(TmHmScreen& screen, int entry, int attack) {
  const TmHmRefusal refusal = CheckTmHmEntry(screen.list, entry, attack, screen.tutor_code);
  if (refusal != TmHmRefusal::kNone) return "Refused: " + std::string(TmHmRefusalText(refusal));
  screen.list[static_cast<std::size_t>(entry - 1)] = static_cast<std::uint8_t>(attack);
  return {};
}

std::string TypeAttack(Console& console, TmHmScreen& screen, int entry) {
  console.MoveCursor(kMessageRow, 1);
  console.PadToColumn(kTextCols);
  console.MoveCursor(kMessageRow, 1);
  const std::string line = console.ReadLine(TmHmEntryName(entry) + " (1-251 or a name): ");
  const TypedValue typed =
      ParseTypedValue(line, 0, 255, [&](int n) { return screen.AttackName(n); });
  switch (typed.kind) {
    case TypedValue::Kind::kEmpty:
      return {};
    case TypedValue::Kind::kOutOfRange:
      return "Refused: " + std::string(TmHmRefusalText(TmHmRefusal::kOutOfRange));
    case TypedValue::Kind::kUnknown:
      return "Refused: no such attack.";
    case TypedValue::Kind::kValue:
      break;
  }
  return Change(screen, entry, typed.value);
}

}  // namespace

void TmHmEditor(Session& session) {
  if (!TablesThere(session, {Table::kTmHmMoves, Table::kMoveNames})) return;
  Console& console = session.console;
  const bool crystal = session.version == GameVersion::kCrystal;
  TmHmScreen screen{ReadTmHmList(session.rom, session.layout, session.version),
                    {},
                    {},
                    session.layout.tutor_code >= 0};
  screen.stored = screen.list;
  for (const EndedText& name : ReadMoveNames(session.rom, session.layout))
    screen.attack_names.push_back(DecodeText(session.code_to_text, name.bytes).text);
  console.ClearScreen();

  const int count = static_cast<int>(screen.list.size());
  int entry = 1;
  std::string message;
  for (;;) {
    DrawScreen(console, screen, entry, crystal);
    ShowMessage(console, message);
    const std::string key = console.PollKey();
    if (key.empty()) continue;
    message.clear();
    if (key == keys::kUp) entry = entry == 1 ? count : entry - 1;
    if (key == keys::kDown) entry = entry == count ? 1 : entry + 1;
    const int steps = key == keys::kLeft       ? -1
                      : key == keys::kRight    ? 1
                      : key == keys::kPageDown ? -kBigStep
                      : key == keys::kPageUp   ? kBigStep
                                               : 0;
    if (steps != 0) {
      const int now = screen.list[static_cast<std::size_t>(entry - 1)];
      message = Change(screen, entry, Step(screen, entry, now, steps));
    }
    if (key == keys::kEnter) {
      message = TypeAttack(console, screen, entry);
      console.MoveCursor(kMessageRow + 1, 1);
      console.PadToColumn(kTextCols);
    }
    if (key == keys::kEsc) break;
    if (IsLeaveKey(key) &&
        (screen.list == screen.stored || AskLeaveWithoutSaving(console, kLeaveQuestionRow))) {
      console.ClearScreen();
      return;
    }
  }

  console.ClearScreen();
  if (screen.list == screen.stored) return;
  if (!MayWrite(session)) {
    console.ClearScreen();
    return;
  }
  console.PrintText("Saving...");
  WriteTmHmList(session.rom, session.layout, session.version, screen.list);
  console.PrintLine("done.");
  console.Pause(0.3);
  console.ClearScreen();
}

}  // namespace gsedit
