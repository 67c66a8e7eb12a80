#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/line_editor.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"
#include "rom/tables/item_names.h"
#include "text/encode.h"

namespace gsedit {
namespace {

constexpr int kFirstItem = 1;

constexpr int kNameRow = 5;
constexpr int kNameColumn = 30;
constexpr int kHelpRow = 10;
constexpr int kEditRow = 10;
constexpr int kEditColumn = 10;
constexpr int kEditHelpRow = 12;
constexpr int kFreeRow = 8;  // the letters the name may still take, above the field
constexpr int kQuestionRow = 17;
constexpr int kQuestionColumn = 2;

struct ItemName {
  DecodedText shown;  // the bytes before its 0x50, as shown
};

// Item `item`'s name as shown. A file that ends early ends the name being
// read, and every later one is empty.
ItemName ShownItemName(const CodeTable& table, const ItemList& list, int item) {
  const EndedText& text = list.names[static_cast<std::size_t>(item - kFirstItem)];
  return {DecodeText(table, text.bytes)};
}

// The browser's name field: a name as long as any the game prints, cut
// there (a garbage list's "name" must not run over the help below), and
// blanks over what a longer name before it left.
std::string FitNameField(const std::string& shown) {
  constexpr std::size_t kFieldWidth = 20;
  std::string field = shown.substr(0, kFieldWidth);
  field.resize(std::max(field.size() + 13, kFieldWidth + 1), ' ');
  return field;
}

void PrintBrowserHelp(Console& console) {
  console.MoveCursor(kHelpRow, 1);
  console.PrintText("Use arrow keys ");
  console.PrintText("\x1B");
  console.PrintText(" and ");
  console.PrintText("\x1A");
  console.PrintLine(" to change between items, when you");
  console.PrintLine("have found the item you want to change, press the space key");
  console.PrintLine("Press Esc or Q to go back to the menu");
}

std::string LettersFree(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " letter free" : " letters free");
}

// Only the first key of a cycle counts: the keys that piled up behind it are
// dropped. When the first poll finds nothing there is no pile-up, and the
// keyboard is left alone, so a key pressed while the browser waits for one
// (the terminal's poll may wait a few milliseconds) is not lost.
std::string PollOneKey(Console& console) {
  const std::string key = console.PollKey();
  if (key.empty()) return key;
  while (!console.PollKey().empty()) {
  }
  return key;
}

EditedLine EditItemName(Console& console, const DecodedText& shown, std::size_t budget) {
  console.ClearScreen();
  console.MoveCursor(kFreeRow, kEditColumn);
  // The codes the name shows (filler shows nothing and is free).
  const std::size_t used = CodeCount(shown, shown.text, std::vector<bool>(shown.text.size(), true));
  console.PrintLine(LettersFree(budget - std::min(budget, used)));
  console.MoveCursor(kEditHelpRow, 1);
  console.PrintLine("Use the delete key to remove the letters, type in the new item name using");
  console.PrintLine("The letter keys, comma, full stop, dash and space.");
  console.PrintLine("When you have finished, press the enter key");
  return EditLine(console, kEditRow, kEditColumn, shown,
                  {.budget = budget, .delete_removes = true});
}

std::vector<std::uint8_t> ItemCodes(const CodeTable& table, const ItemName& name,
                                    const EditedLine& edit) {
  return EncodeEdited(table, TextVariant::kItems, name.shown, edit.text, UntouchedFlags(edit),
                      false);
}

void EditItem(Session& session, CodeTable& table, const ItemList& list, int item) {
  Console& console = session.console;
  const ItemName name = ShownItemName(table, list, item);
  // Counted in codes, so a code shown as two characters cannot let the name
  // outgrow its budget.
  const EditedLine edit = EditItemName(console, name.shown, ItemNameBudget(list, item));

  console.MoveCursor(kQuestionRow, kQuestionColumn);
  if (AskYesNo(console, "Are you sure you want to change this item? (Y/N)") == 'N') return;
  if (!MayWrite(session)) return;

  TakeAltBlankOutOfSearch(table, TextVariant::kItems);
  // One write from the name to the list's end.
  WriteItemName(session.rom, list, item, ItemCodes(table, name, edit));
  console.PrintLine("done!");
}

}  // namespace

void ItemEditor(Session& session) {
  if (!TablesThere(session, {Table::kItemNames})) return;
  Console& console = session.console;
  int item = kFirstItem;
  console.ClearScreen();
  // The whole list: a renamed name moves every later one, TMs and HMs too.
  const ItemList list = ReadItemList(session.rom, session.layout);
  // The fill after a shortened name shows nothing.
  CodeTable table = session.code_to_text;
  HideItemFill(table);
  for (;;) {
    const ItemName name = ShownItemName(table, list, item);
    console.MoveCursor(kNameRow, kNameColumn);
    console.PrintGlyphs(FitNameField(name.shown.text));
    console.PrintLine();
    const std::string key = PollOneKey(console);
    if (key == keys::kRight) {
      ++item;
    } else if (key == keys::kLeft) {
      --item;
    } else if (key == keys::kSpace) {
      EditItem(session, table, list, item);
      return;
    } else if (key == keys::kEsc || IsLeaveKey(key)) {
      return;
    }
    item = std::clamp(item, kFirstItem, kLastItem);
    PrintBrowserHelp(console);
  }
}

}  // namespace gsedit
