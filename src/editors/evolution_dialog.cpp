/*
 * Asks for a slot, a type, a target and a parameter in turn and stores the last three in the table
 * as they are chosen. The questions share a few screen rows, so each step blanks what it drew and
 * puts the cursor where the next one starts printing. Type and target are picked with arrows that
 * wrap round at both ends, while the parameter's question depends on the type just chosen. The
 * choosers only return values; EvolutionChangeDialog does the storing, type first.
 */
#include "editors/evolution_dialog.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "editors/prompts.h"

namespace gsedit::evolution {
namespace {

// Rows of the dialog, below the browser's slot lines.
constexpr int kQuestionRow = 16;
constexpr int kSecondRow = 17;
constexpr int kThirdRow = 18;
constexpr int kTargetRow = 19;
// Shares its row with the target choice, which FinishTarget blanks before the level is asked for.
constexpr int kLevelRow = 19;
constexpr int kChoiceRow = 20;
// The browser's help lines stand from row 16 on, lower after lines wider
// than the screen.
constexpr int kLastHelpRow = 23;

// Callers that print afterwards move the cursor back first, as this does not leave it at the row's
// start.
void BlankRow(Console& console, int row) {
  console.MoveCursor(row, 1);
  console.PadToColumn(kTextCols);
  console.PrintLine();
}

// The item code in capital hexadecimal, at least two digits: 0 is 00, 190 BE.
std::string ItemCodeText(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(code));
  return text;
}

// -1 for the left arrow, +1 for the right arrow, 0 for any other key.
int ArrowStep(const std::string& key) {
  if (key == keys::kLeft) return -1;
  if (key == keys::kRight) return 1;
  return 0;
}

// Returns a slot from 1 to evolutions, without asking when there is only one.
int ChooseSlot(Console& console, int evolutions) {
  BlankRow(console, kQuestionRow);
  if (evolutions == 1) return 1;
  console.MoveCursor(kThirdRow, 1);
  console.PrintLine(Blanks(41));
  for (;;) {
    BlankRow(console, kQuestionRow);
    console.MoveCursor(kQuestionRow, 1);
    console.PrintLine("Which one would you like to change? (1 - " + std::to_string(evolutions) +
                      ")");
    // A result of 0 asks again; slots count from 1, so 0 cannot be a real answer.
    if (const int slot = WholeNumberIn(console.ReadField(""), 1, evolutions)) return slot;
  }
}

// Enter pressed at once returns `current` as it is, so it must already be an editable type.
int ChooseType(Console& console, int current) {
  BlankRow(console, kQuestionRow);
  console.MoveCursor(kSecondRow, 1);
  console.PrintLine(Blanks(2));
  console.MoveCursor(kQuestionRow, 1);
  console.PrintLine("Current evolution type: " + TypeName(current));
  console.PrintLine("Please select new type using left and right arrow keys");
  console.PrintLine("Press enter when you're finished.");
  int v = current;
  for (;;) {
    console.MoveCursor(kChoiceRow, 1);
    // The blanks cover what a longer type name left on the row.
    console.PrintLine(TypeName(v) + Blanks(11));
    const std::string key = console.PollKey();
    if (key == keys::kEnter) break;
    v += ArrowStep(key);
    // Steps past either end wrap: right from the last editable type gives the first, left from the
    // first gives the last.
    if (v > kLastEditable) v = kFirstEditable;
    if (v < kFirstEditable) v = kLastEditable;
  }
  for (int row : {kQuestionRow, kSecondRow, kThirdRow, kChoiceRow}) BlankRow(console, row);
  // ChooseTarget prints its first line wherever the cursor stands, so it has to stand here.
  console.MoveCursor(kQuestionRow, 1);
  return v;
}

// Needs the cursor on the question row. The sentence names the stored target itself, even where
// the choice has to start elsewhere: a stored 253 shows an empty name there and the choice starts
// at 251.
int ChooseTarget(Console& console, const EvolutionData& data, int current) {
  console.PrintGlyphs(data.PokemonName(data.current) + " currently evolves into " +
                      data.PokemonName(current) + ".");
  console.PrintLine();
  // A stored target past the last Pokemon starts the choice at the last one.
  int v = current > kPokemonCount ? kPokemonCount : current;
  console.PrintLine("Use the left and right arrow keys to select a new pokemon");
  for (;;) {
    console.MoveCursor(kTargetRow, 1);
    console.PrintGlyphs("Pokemon #" + std::to_string(v) + " - " + data.PokemonName(v) + Blanks(13));
    console.PrintLine();
    const std::string key = console.PollKey();
    if (key == keys::kEnter) break;
    v += ArrowStep(key);
    // Left from 1 gives 0 and so 251; right from 251 gives 252 and so 1.
    if (v < 1) v = kPokemonCount;
    if (v > kPokemonCount) v = 1;
  }
  return v;
}

// Clears the rows ChooseTarget drew on and leaves the cursor where the parameter questions begin
// to print.
void FinishTarget(Console& console) {
  for (int row : {kQuestionRow, kSecondRow, kTargetRow}) BlankRow(console, row);
  console.MoveCursor(kQuestionRow, 1);
}

int ChooseLevel(Console& console, const EvolutionData& data) {
  console.PrintGlyphs(data.PokemonName(data.current) + " will evolve by leveling up");
  console.PrintLine();
  const Field& level = kEvolutionLevelField;
  console.PrintLine("Please type in a new level (" + std::to_string(level.min) + "-" +
                    std::to_string(level.max) + ")");
  console.PrintLine();
  for (;;) {
    // Wipes a refused answer before the field is read again.
    BlankRow(console, kLevelRow);
    console.MoveCursor(kLevelRow, 1);
    // The range applies to the typed value, before it is rounded.
    const double x = TextValue(console.ReadField(""));
    // A tie goes to the even number, so 12.5 becomes level 12 and 13.5 becomes 14. Both limits are
    // whole numbers, so rounding cannot leave the range.
    if (x >= level.min && x <= level.max) return static_cast<int>(RoundHalfEven(x));
  }
}

// The arrow choice of an item code from `lowest` to kItemsOffered.
int ChooseItemCode(Console& console, const EvolutionData& data, int lowest) {
  // The choice starts at `lowest`, not at the item stored before.
  int v = lowest;
  for (;;) {
    console.MoveCursor(kChoiceRow, 1);
    console.PrintGlyphs(ItemCodeText(v) + " - " + data.ItemName(v) + Blanks(10));
    console.PrintLine();
    const std::string key = console.PollKey();
    if (key == keys::kEnter) return v;
    v += ArrowStep(key);
    // With `lowest` 0, right from 190 gives 191 and so 0, and left from 0 gives -1 and so 190.
    if (v > kItemsOffered) v = lowest;
    if (v < lowest) v = kItemsOffered;
  }
}

int ChooseItem(Console& console, const EvolutionData& data) {
  console.PrintGlyphs(data.PokemonName(data.current) + " will evolve using an item");
  console.PrintLine();
  console.PrintLine("Please select the item using the left and right arrow keys, then press enter");
  console.PrintLine("Please note: most of the time only stones will work.");
  return ChooseItemCode(console, data, 1);
}

// Lends text 0 to the choice so that code 0 has something to show, which is why data is not const
// here. The text is cleared again afterwards because text 0 is otherwise empty.
int ChooseTradeItem(Console& console, EvolutionData& data) {
  console.PrintGlyphs(data.PokemonName(data.current) + " will evolve when traded.");
  console.PrintLine();
  console.PrintLine("Please select an item that must be attached");
  data.item_names[0] = "NO ITEM";
  const int v = ChooseItemCode(console, data, 0);
  data.item_names[0].clear();
  // Code 0 means no item only on the screen. In the list a 0 would read as its end, and the save
  // skips zeros, so kNoTradeItem is stored instead.
  return v == 0 ? kNoTradeItem : v;
}

// A single key answers, without Enter; a key whose value lies outside the time field's range is
// passed over.
int ChooseTime(Console& console) {
  console.PrintLine("When should it evolve?");
  console.PrintLine();
  console.PrintLine("1) At Any Time");
  console.PrintLine("2) During the day");
  console.PrintLine("3) At night");
  for (;;) {
    const double x = TextValue(console.PollKey());
    if (x >= kEvolutionTimeField.min && x <= kEvolutionTimeField.max) return static_cast<int>(x);
  }
}

}  // namespace

void EvolutionChangeDialog(Console& console, EvolutionData& data, int evolutions) {
  // The browser's help names keys the dialog does not take.
  for (int row = kQuestionRow; row <= kLastHelpRow; ++row) BlankRow(console, row);
  const int k = data.current;
  const int s = ChooseSlot(console, evolutions);

  const int type = ChooseType(console, data.Slot(k, s).type);
  // Stored before the target and parameter are touched, because their places in the list follow
  // from the type in the table.
  data.SetSlotType(k, s, type);

  // The slot is read afresh here, so the old target comes from the place the new type gives it.
  data.SetSlotTarget(k, s, ChooseTarget(console, data, data.Slot(k, s).target));
  FinishTarget(console);

  int parameter = 0;
  switch (type) {
    case kEvolveLevel:
      parameter = ChooseLevel(console, data);
      break;
    case kEvolveItem:
      parameter = ChooseItem(console, data);
      break;
    case kEvolveTrade:
      parameter = ChooseTradeItem(console, data);
      break;
    default:
      // An editable type not named above takes a time of day.
      parameter = ChooseTime(console);
      break;
  }

  console.ClearScreen();
  // Choosing the old values again stores equal bytes, which HasChanges does not count as a change.
  data.SetSlotParameter(k, s, parameter);
}

}  // namespace gsedit::evolution
