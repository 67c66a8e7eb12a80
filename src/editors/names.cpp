#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editors/editors.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "rom/tables/pokemon_names.h"
#include "text/encode.h"

namespace gsedit {
namespace {

constexpr int kNameLength = kPokemonNameField.width;
constexpr int kEditRow = 5;
constexpr char kBlockGlyph = '\xDB';
const char* const kNumberPrompt =
    "Enter Pok\x82"
    "dex Number: ";

struct EditedName {
  std::string text;
  std::size_t untouched = 0;  // leading characters never removed
};

EditedName EditName(Console& console, const std::string& old) {
  EditedName name{old, old.size()};
  for (;;) {
    console.MoveCursor(kEditRow, 1);
    console.PrintLine(name.text + kBlockGlyph + ' ');
    std::string key;
    while (key.empty()) key = console.PollKey();
    if (key == keys::kEnter) return name;
    if (IsTextKey(key)) {
      name.text += key;
    } else if (key == keys::kBackspace && !name.text.empty()) {
      name.text.pop_back();
    }
    if (name.text.size() > kNameLength) name.text.resize(kNameLength);
    name.untouched = std::min(name.untouched, name.text.size());
  }
}

}  // namespace

void NameEditor(Session& session) {
  Console& console = session.console;
  const int number = ReadWholeNumberIn(console, kNumberPrompt, 1, kPokemonCount);
  if (number == 0) return;

  CodeTable table = session.code_to_text;
  const DecodedText old = DecodeText(table, ReadPokemonName(session.rom, session.layout, number));
  TakeAltBlankOutOfSearch(table, TextVariant::kNames);

  console.PrintText("Pok\x82mon number");
  console.PrintNumber(number);
  console.PrintText("has been detected as ");
  console.PrintLine(old.text);
  if (AskYesNo(console, "Would you like to edit this?") == 'N') return;

  const EditedName name = EditName(console, old.text);
  std::vector<bool> untouched(name.text.size(), false);
  std::fill_n(untouched.begin(), name.untouched, true);

  // A "#" becomes a blank, unless it stands for a stored code that stays.
  std::string shown = name.text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '#' && !KeepsStoredCode(old, name.text, untouched, i)) shown[i] = ' ';
  }
  console.PrintLine();
  console.PrintLine("Are you sure you would like to change " + old.text + " to " + shown + "?");
  if (WaitYesNo(console) == 'N' || !MayWrite(session)) return;

  std::vector<std::uint8_t> record =
      EncodeEdited(table, TextVariant::kNames, old, name.text, untouched);
  // A 0x50 kept between untouched letters must not push typed ones out.
  if (record.size() > kNameLength) {
    record = EncodeEdited(table, TextVariant::kNames, old, name.text, untouched, false);
  }
  WritePokemonName(session.rom, session.layout, number, std::move(record));
  console.PrintLine("The name has been changed");
  console.WaitKey();
}

}  // namespace gsedit
