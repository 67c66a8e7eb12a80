/*
 * Shows the three current starter numbers and, if the user agrees, asks for three new ones and
 * writes them together. Nothing reaches the image until all three are typed and confirmed, so N at
 * either question leaves it as it was. Typed values keep their fraction until the final step.
 */
#include "rom/tables/starters.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/picture_key.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"

namespace gsedit {
namespace {

// The escape \x82 ends at the m, which is no hex digit; a letter from a to f there would be read
// as part of it.
constexpr std::array<const char*, kStarterCount> kPrompts{
    "First Pok\x82mon: ", "Second Pok\x82mon: ", "Third Pok\x82mon: "};

// A blank in front of a number that is not negative, as numbers joined into
// text are shown.
std::string Joined(long long value) { return (value < 0 ? "" : " ") + std::to_string(value); }

}  // namespace

void StarterEditor(Session& session) {
  if (!TablesThere(session, {Table::kStarters})) return;
  Console& console = session.console;
  console.ClearScreen();
  const std::array<int, kStarterCount> current = ReadStarters(session.rom, session.layout);
  console.PrintLine("Starting Pok\x82mon editor.");
  console.PrintLine();
  console.PrintLine("Current starting Pok\x82mon are numbers" + Joined(current[0]) +
                    Joined(current[1]) + " and" + Joined(current[2]) + "!");
  console.PrintLine();
  // P: the first starter's pictures (the arrows step to the others), then the question again.
  if (AskYesNoOrPictures(session, "Would you like to change this? (Y/N)", current[0]) == 'N')
    return;

  console.PrintLine();
  console.PrintLine("Please enter the new Pok\x82mon numbers.");
  console.PrintLine("It must be a valid number from 1 to 251");
  std::array<double, kStarterCount> chosen{};
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    chosen[i] = ReadNumberIn(console, kPrompts[i], kStarterField.min, kStarterField.max);
  }

  console.PrintLine();
  // N skips the read-only check, so its message comes up just for a confirmed change.
  if (AskYesNo(console, "Are you sure? (Y/N)") == 'N' || !MayWrite(session)) return;

  console.PrintLine();
  console.PrintText("Changing...");
  std::array<std::uint8_t, kStarterCount> species{};
  for (std::size_t i = 0; i < species.size(); ++i) {
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    species[i] = static_cast<std::uint8_t>(RoundHalfEven(chosen[i]));
  }
  WriteStarters(session.rom, session.layout, species);
  console.PrintLine("done.");
}

}  // namespace gsedit
