/*
 * Runs the evolution screen as a loop that draws the current Pokemon's slots, reads a key and acts
 * on it. The drawing step also counts the empty slots, and that count decides whether Enter opens
 * the change dialog and for how many records. Nothing is written to the ROM here: edits stay in
 * the shared data, and the returned exit tells the caller whether to save them.
 */
#include "editors/evolution_browser.h"

#include <string>

#include "editors/evolution_dialog.h"
#include "editors/prompts.h"

namespace gsedit::evolution {
namespace {

constexpr int kLeaveQuestionRow = 23;  // below the dialog's rows

// Columns 1 to 79 blank, column 80 kept, cursor to the next row.
void BlankRestOfRow(Console& console) {
  console.PadToColumn(kTextCols);
  console.PrintLine();
}

void DrawHeader(Console& console, const EvolutionData& data) {
  // Each pass draws over the last one from the top corner without clearing the screen, which is
  // why lines of varying length end in blanks.
  console.MoveCursor(1, 1);
  console.PrintLine(Blanks(33) + "EVOLUTION EDITOR");
  console.PrintLine(Blanks(33) + "========= ======");
  console.PrintLine();
  console.PrintLine("Use the left and right arrow keys to switch between pokemon, once you have ");
  console.PrintLine("found the pokemon you want to edit, press the enter key. You cannot add");
  console.PrintLine("evolutions using this program.");
  console.PrintLine();
  console.PrintGlyphs("POKEMON #" + std::to_string(data.current) + " - " +
                      data.PokemonName(data.current) + Blanks(9));
  console.PrintLine();
  console.PrintLine();
}

// The line of a slot that holds a record the dialog edits.
void DrawRecord(Console& console, const EvolutionData& data, const EvolutionSlot& slot) {
  // The target is looked up before the type is known, so it is used by every case below.
  const std::string& target = data.PokemonName(slot.target);
  switch (slot.type) {
    case kEvolveLevel:
      console.PrintText("At level");
      console.PrintNumber(slot.parameter);
      console.PrintGlyphs("it will evolve into " + target + Blanks(22));
      console.PrintLine();
      return;
    case kEvolveItem:
      console.PrintGlyphs("When a " + data.ItemName(slot.parameter) +
                          " is used it will evolve into " + target + Blanks(14));
      console.PrintLine();
      return;
    case kEvolveTrade: {
      std::string line = "When traded it will evolve to " + target;
      if (slot.parameter != kNoTradeItem) line += ", requires " + data.ItemName(slot.parameter);
      console.PrintGlyphs(line + Blanks(20));
      console.PrintLine();
      return;
    }
    case kEvolveHappiness: {
      std::string line = "When it is happy, it'll evolve to " + target;
      // Any parameter other than these two leaves the sentence without a time of day.
      if (slot.parameter == kDay) line += " during the day";
      if (slot.parameter == kNight) line += " at night";
      console.PrintGlyphs(line + Blanks(16));
      console.PrintLine();
      return;
    }
    default:
      return;
  }
}

}  // namespace

// Returns the number of empty slots among those shown, or kSpecialMet when a record of a type the
// dialog does not edit turns up.
int DrawEvolutionBrowser(Console& console, const EvolutionData& data) {
  DrawHeader(console, data);
  int empty = 0;
  for (int s = 1; s <= kSlotsShown; ++s) {
    const EvolutionSlot slot = data.Slot(data.current, s);
    if (slot.type == 0) {
      ++empty;
      // An empty slot still takes up its row, so the later slots keep their places and the
      // previous Pokemon's line is wiped.
      BlankRestOfRow(console);
    } else if (!Editable(slot.type)) {
      console.PrintLine("This is a special type and cannot be edited.");
      // Replaces the count gathered so far, and the slots after this one are not drawn.
      empty = kSpecialMet;
      break;
    } else {
      DrawRecord(console, data, slot);
    }
  }
  console.PrintLine();
  if (empty < kSlotsShown) {
    console.PrintLine("Press ENTER to change this evolution" + Blanks(13));
    console.PrintLine();
    console.PrintLine("Press Escape to save and quit, Q to quit without saving");
  } else {
    // Wipes the Enter prompt that an earlier Pokemon may have left on this row.
    console.PrintLine(Blanks(41));
  }
  return empty;
}

BrowserExit EvolutionBrowser(Console& console, EvolutionData& data,
                             const std::function<int(int)>& pictures) {
  for (;;) {
    const int empty = DrawEvolutionBrowser(console, data);
    const std::string key = console.PollKey();
    if (key == keys::kRight || key == keys::kLeft) {
      data.current += key == keys::kRight ? 1 : -1;
      // The list is a ring: left from 1 gives the last Pokemon, and right from the last gives 1.
      if (data.current < 1) data.current = kPokemonCount;
      if (data.current > kPokemonCount) data.current = 1;
    } else if (key == keys::kEnter) {
      // The difference is the number of filled slots; with every slot empty, Enter does nothing.
      if (empty < kSlotsShown) EvolutionChangeDialog(console, data, kSlotsShown - empty);
    } else if ((key == "P" || key == "p") && pictures) {
      data.current = pictures(data.current);
    } else if (key == keys::kEsc) {
      return BrowserExit::kSave;
    } else if (IsLeaveKey(key) &&
               (!HasChanges(data) || AskLeaveWithoutSaving(console, kLeaveQuestionRow))) {
      return BrowserExit::kDiscard;
    }
  }
}

}  // namespace gsedit::evolution
