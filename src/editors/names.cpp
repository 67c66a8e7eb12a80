/*
 * Asks for a Pokemon number, shows the stored name, lets the user edit it and writes it back after
 * a second yes. The name is decoded for display, and the edited text is encoded against that
 * decoding, so characters left untouched can keep their stored codes. A number of 0, an N at
 * either question or a refusal by MayWrite ends the editor before anything is written.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editors/editors.h"
#include "editors/line_editor.h"
#include "editors/picture_key.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"
#include "rom/tables/pokemon_names.h"
#include "text/encode.h"

namespace gsedit {
namespace {

constexpr int kNameLength = kPokemonNameField.width;
constexpr int kEditRow = 5;
// Split in two because "d" is a hex digit and would otherwise be read as part of the \x82 escape.
const char* const kNumberPrompt =
    "Enter Pok\x82"
    "dex Number: ";

}  // namespace

void NameEditor(Session& session) {
  if (!TablesThere(session, {Table::kPokemonNames})) return;
  Console& console = session.console;
  const int number = ReadWholeNumberIn(console, kNumberPrompt, 1, kPokemonCount);
  if (number == 0) return;

  // A copy, since the search change below must not reach the session's table. The old name is
  // decoded before that change.
  CodeTable table = session.code_to_text;
  const DecodedText old = DecodeText(table, ReadPokemonName(session.rom, session.layout, number));
  TakeAltBlankOutOfSearch(table, TextVariant::kNames);

  console.PrintText("Pok\x82mon number");
  console.PrintNumber(number);
  console.PrintText("has been detected as ");
  console.PrintGlyphs(old.text);
  console.PrintLine();
  // P: the Pokemon's pictures, then the question again.
  if (AskYesNoOrPictures(session, "Would you like to edit this?", number) == 'N') return;

  const EditedLine name =
      EditLine(console, kEditRow, 1, old, {.budget = kNameLength, .cut_long_text = true});
  const std::vector<bool> untouched = UntouchedFlags(name);

  // A "#" becomes a blank, unless it stands for a stored code that stays.
  std::string shown = name.text;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Tests name.text, not the text being altered. The result serves only the question below; the
    // encoder gets name.text.
    if (shown[i] == '#' && !KeepsStoredCode(old, name.text, untouched, i)) shown[i] = ' ';
  }
  console.PrintLine();
  console.PrintGlyphs("Are you sure you would like to change " + old.text + " to " + shown + "?");
  console.PrintLine();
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
