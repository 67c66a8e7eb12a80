#pragma once
// The editors' shared questions: yes or no, leaving without saving, and a
// number in a range.

#include <cmath>
#include <string>

#include "console/console.h"

namespace gsedit {

// `count` blanks, to wipe what a longer line left.
inline std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// A busy poll until Y or N (either case). Returns 'Y' or 'N'; prints nothing.
inline char WaitYesNo(Console& console) {
  for (;;) {
    const std::string key = console.PollKey();
    if (key.size() != 1) continue;
    char c = key[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'Y' || c == 'N') return c;
  }
}

// Prints the question, waits for Y or N and ends the line with the answer.
inline char AskYesNo(Console& console, const std::string& question) {
  console.PrintText(question);
  const char answer = WaitYesNo(console);
  console.PrintLine(std::string(1, answer));
  return answer;
}

// Q, either case: leaves a screen without writing (an editor that saves on
// Esc, without saving).
inline bool IsLeaveKey(const std::string& key) { return key == "Q" || key == "q"; }

// Asks on `row` whether to leave without saving; true for Y. After N the row
// is blank again and the editor goes on.
inline bool AskLeaveWithoutSaving(Console& console, int row) {
  console.MoveCursor(row, 1);
  if (AskYesNo(console, "Leave without saving your changes? (Y/N)") == 'Y') return true;
  console.MoveCursor(row, 1);
  console.PadToColumn(kTextCols);
  return false;
}

// The typed value as a whole number from `lowest` to `highest`, or 0 when it
// is none (a fraction would name nothing whole; a number too large to hold is
// infinite).
inline int WholeNumberIn(const std::string& typed, int lowest, int highest) {
  const double value = TextValue(typed);
  if (!(value >= lowest && value <= highest) || value != std::floor(value)) return 0;
  return static_cast<int>(value);
}

// Clears the screen and repeats the prompt until the line typed is a whole
// number from `lowest` to `highest`; 0 for an empty line.
inline int ReadWholeNumberIn(Console& console, const std::string& prompt, int lowest, int highest) {
  for (;;) {
    console.ClearScreen();
    const std::string line = console.ReadLine(prompt);
    if (line.empty()) return 0;
    if (const int number = WholeNumberIn(line, lowest, highest)) return number;
  }
}

// Repeats the prompt until the typed value lies from `lowest` to `highest`;
// the value is kept with its fraction.
inline double ReadNumberIn(Console& console, const std::string& prompt, double lowest,
                           double highest) {
  for (;;) {
    const double value = TextValue(console.ReadField(prompt));
    if (value >= lowest && value <= highest) return value;
  }
}

}  // namespace gsedit
