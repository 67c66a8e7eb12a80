// The level-up attack editor: one Pokemon at a time with its (level, attack)
// pairs; the arrows change them, Insert and Delete add and remove pairs, Esc
// writes every list back, Q leaves without writing.

#include <algorithm>
#include <string>
#include <string_view>

#include "editors/editors.h"
#include "editors/learnset_data.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"

namespace gsedit {

namespace {

constexpr int kNormalColor = 7;    // light grey
constexpr int kSelectedColor = 4;  // red
constexpr int kFirstPairRow = 5;
constexpr int kAttackColumn = 5;
constexpr int kPairs = kLearnRowEntries / 2;
constexpr int kHighestLevel = 99;
constexpr int kHelpRow = 20;
constexpr int kFreeSpaceRow = 22;
constexpr int kLeaveQuestionRow = 23;
constexpr int kFreeSpaceWidth = 79;  // blanks erase a longer earlier text
constexpr std::string_view kNotSavedMessage = "the lists do not fit: nothing was written.";

// Keeps a stepped value in 1..highest: past one end it comes in at the other.
int Wrap(int value, int highest) {
  if (value > highest) return 1;
  if (value < 1) return highest;
  return value;
}

void Select(Console& console, bool selected) {
  console.SetColor(selected ? kSelectedColor : kNormalColor);
}

// Draws the whole screen over the last one and returns the last selectable
// entry: twice the number of pairs before the first level 0.
int DrawScreen(Console& console, const LearnsetData& data, int m, int s) {
  Select(console, false);
  console.MoveCursor(1, 1);
  console.PrintText("Attack Editor");
  console.MoveCursor(2, 1);
  console.PrintText("Pokemon name: ");
  console.PrintGlyphs(data.PokemonName(m));
  console.PrintText(std::string(9, ' '));
  console.MoveCursor(3, 1);
  console.PrintText("Number: ");
  Select(console, s == 0);
  console.PrintNumber(m);
  console.PrintText("  ");

  int last = kLearnRowEntries;
  bool listed = true;
  for (int p = 1; p <= kPairs; ++p) {
    const int row = kFirstPairRow + p - 1;
    const int level = data.Entry(m, 2 * p - 1);
    if (level == 0 && listed) {
      listed = false;
      last = 2 * (p - 1);
    }
    console.MoveCursor(row, 1);
    Select(console, s == 2 * p - 1);
    if (level == 0) {
      console.PrintText("    ");
    } else {
      const std::string shown = level == 1 ? "-" : std::to_string(level);
      // Blanks to the attack column, so that a three-digit level read from
      // the ROM leaves nothing behind when it becomes a shorter one.
      console.PrintText(shown + std::string(4 - shown.size(), ' '));
    }
    console.MoveCursor(row, kAttackColumn);
    Select(console, s == 2 * p);
    if (level == 0) {
      console.PrintText(std::string(17, ' '));
    } else {
      const int attack = data.Entry(m, 2 * p);
      console.PrintGlyphs(data.AttackName(attack));
      console.PrintText(std::string(15, ' '));
    }
  }
  Select(console, false);
  return last;
}

std::string ByteCount(long long count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The free space after the lists, and why the last Insert or Delete was
// refused.
std::string FreeSpaceText(const LearnsetData& data, ListEdit refused) {
  std::string text = "Free space: ";
  switch (data.Room()) {
    case ListsRoom::kFree:
      text += ByteCount(data.FreeSpace());
      break;
    case ListsRoom::kOtherData:
      text += ByteCount(data.FreeSpace()) + " (other data follows the lists)";
      break;
    case ListsRoom::kNotPacked:
      text += "none (the lists are not packed in order)";
      break;
    case ListsRoom::kNotEnded:
      text += "none (a list has no 0x00 in its bank)";
      break;
    case ListsRoom::kNoPointerTable:
      text += "none (no pointer table leads to the lists)";
      break;
  }
  switch (refused) {
    case ListEdit::kDone:
      break;
    case ListEdit::kNoRoom:
      text += ": no room for another pair";
      break;
    case ListEdit::kListFull:
      text += ": a list holds at most 15 pairs";
      break;
    case ListEdit::kUnfinishedPair:
      text += ": this pair has no attack to copy";
      break;
    case ListEdit::kLastPair:
      text += ": a list keeps at least one pair";
      break;
    case ListEdit::kNotMovable:
      text += ": the lists cannot be moved";
      break;
  }
  return text;
}

void DrawFreeSpace(Console& console, const LearnsetData& data, ListEdit refused) {
  const std::string text = FreeSpaceText(data, refused);
  console.MoveCursor(kFreeSpaceRow, 1);
  console.PrintText(
      text +
      std::string(kFreeSpaceWidth - std::min<int>(kFreeSpaceWidth, static_cast<int>(text.size())),
                  ' '));
}

}  // namespace

void LearnsetEditor(Session& session) {
  if (!TablesThere(session, {Table::kPokemonNames, Table::kMoveNames, Table::kEvosAttacksPointers,
                             Table::kEvosAttacks}))
    return;
  Console& console = session.console;
  LearnsetData data(session.rom, session.layout);

  console.ClearScreen();
  console.PrintLine("Please wait... generating data...");
  console.PrintText("Pokemon names...");
  data.LoadPokemonNames();
  console.PrintLine("done.");
  console.PrintText("Attack names...");
  data.LoadAttackNames();
  console.PrintLine("done.");
  console.PrintText("Attack learning stages...");
  data.LoadLearnTable();
  console.PrintLine("done.");
  console.Pause(0.3);
  console.ClearScreen();

  int m = 1;
  int s = 0;  // every visit starts on the Pokemon number
  ListEdit refused = ListEdit::kDone;
  for (;;) {
    const int last = DrawScreen(console, data, m, s);
    DrawFreeSpace(console, data, refused);
    const std::string key = console.PollKey();
    if (!key.empty()) refused = ListEdit::kDone;
    if (key == keys::kUp) --s;
    if (key == keys::kDown) ++s;
    if (s < 0) s = last;
    if (s > last) s = 0;
    const int d = key == keys::kLeft ? -1 : key == keys::kRight ? 1 : 0;
    if (d != 0 && s == 0) {
      m = Wrap(m + d, kLearnsetPokemon);
    } else if (d != 0) {
      const int highest = s % 2 == 1 ? kHighestLevel : kLearnsetAttacks;
      data.SetEntry(m, s, Wrap(data.Entry(m, s) + d, highest));
    }
    const int pair = (s + 1) / 2;
    if (key == keys::kInsert) {
      refused = data.InsertPair(m, pair);
      if (refused == ListEdit::kDone) s = 2 * pair + 1;  // the new pair's level
    } else if (key == keys::kDelete && pair > 0) {
      refused = data.DeletePair(m, pair);
      if (refused == ListEdit::kDone) s = 2 * std::min(pair, data.PairCount(m)) - 1;
    }
    console.MoveCursor(kHelpRow, 1);
    console.PrintLine("Press Esc to save and quit, Q to quit without saving");
    if (key == keys::kEsc) break;
    if (IsLeaveKey(key) && (!data.Changed() || AskLeaveWithoutSaving(console, kLeaveQuestionRow))) {
      console.ClearScreen();
      return;
    }
  }

  console.ClearScreen();
  if (!MayWrite(session)) {
    console.ClearScreen();
    return;
  }
  console.PrintText("Saving...");
  if (!data.SaveLearnTable()) {
    console.PrintLine(kNotSavedMessage);
    console.WaitKey();
    console.ClearScreen();
    return;
  }
  console.PrintLine("done.");
  console.Pause(0.3);
  console.ClearScreen();
}

}  // namespace gsedit
