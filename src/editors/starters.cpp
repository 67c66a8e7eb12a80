#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/yes_no.h"

namespace gsedit {
namespace {

struct StarterSlot {
  long long offset;  // 0-based file offset of the species byte
  const char* prompt;
};

// The species bytes of the three script commands that hand over a starter.
constexpr std::array<StarterSlot, 3> kStarterSlots{{
    {0x1800F6, "First Pok\x82mon: "},   // first starter's species
    {0x180138, "Second Pok\x82mon: "},  // second starter's species
    {0x180174, "Third Pok\x82mon: "},   // third starter's species
}};

constexpr double kFirstSpecies = 1;
constexpr double kLastSpecies = 251;

// A blank in front of a number that is not negative, as numbers joined into
// text are shown.
std::string Joined(long long value) { return (value < 0 ? "" : " ") + std::to_string(value); }

char AskYesNo(Console& console, const char* question) {
  console.PrintText(question);
  const char answer = WaitYesNo(console);
  console.PrintLine(std::string(1, answer));
  return answer;
}

// Repeats the prompt until the value lies in the species range; the value is
// kept with its fraction.
double ReadSpecies(Console& console, const char* prompt) {
  for (;;) {
    const double value = TextValue(console.ReadField(prompt));
    if (value >= kFirstSpecies && value <= kLastSpecies) return value;
  }
}

}  // namespace

void StarterEditor(Session& session) {
  Console& console = session.console;
  console.ClearScreen();
  std::array<int, 3> current{};
  for (std::size_t i = 0; i < kStarterSlots.size(); ++i) {
    current[i] = session.rom.ReadByte(kStarterSlots[i].offset + 1);
  }
  console.PrintLine("Starting Pok\x82mon editor.");
  console.PrintLine();
  console.PrintLine("Current starting Pok\x82mon are numbers" + Joined(current[0]) +
                    Joined(current[1]) + " and" + Joined(current[2]) + "!");
  console.PrintLine();
  if (AskYesNo(console, "Would you like to change this? (Y/N)") == 'N') return;

  console.PrintLine();
  console.PrintLine("Please enter the new Pok\x82mon numbers.");
  console.PrintLine("It must be a valid number from 1 to 251");
  std::array<double, 3> chosen{};
  for (std::size_t i = 0; i < kStarterSlots.size(); ++i) {
    chosen[i] = ReadSpecies(console, kStarterSlots[i].prompt);
  }

  console.PrintLine();
  if (AskYesNo(console, "Are you sure? (Y/N)") == 'N') return;

  console.PrintLine();
  console.PrintText("Changing...");
  // One write over the three species bytes and the script between them, so
  // the change reaches the file whole or not at all.
  const long long first = kStarterSlots.front().offset;
  std::vector<std::uint8_t> block = session.rom.ReadBytes(
      first + 1, static_cast<int>(kStarterSlots.back().offset - first + 1));
  for (std::size_t i = 0; i < kStarterSlots.size(); ++i) {
    block[static_cast<std::size_t>(kStarterSlots[i].offset - first)] =
        static_cast<std::uint8_t>(RoundHalfEven(chosen[i]));
  }
  session.rom.WriteBytes(first + 1, block);
  console.PrintLine("done.");
}

}  // namespace gsedit
