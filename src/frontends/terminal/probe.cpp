/*
 * Scans the collected bytes for escape sequences and fills in one field group for each answer it
 * recognises, stepping over everything else. It keeps no state between calls, so the caller can
 * parse its growing buffer again after each read until the device attributes mark it complete.
 */
#include "frontends/terminal/probe.h"

#include <vector>

namespace gsedit::terminal {
namespace {

std::vector<int> Numbers(std::string_view params) {
  // Starting with one zero makes empty fields count as 0: "4;;7" gives 4, 0, 7.
  std::vector<int> numbers{0};
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
      // Digits are dropped once the value reaches 100000, so it stays below a million and cannot
      // overflow.
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

}  // namespace

ProbeAnswers ParseProbeAnswers(std::string_view bytes) {
  ProbeAnswers answers;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') continue;
    if (bytes[i + 1] == '_') {
      const std::size_t end = bytes.find("\x1b\\", i + 2);
      // The terminator has not come yet; a later call with more bytes finds it.
      if (end == std::string_view::npos) break;
      const std::string_view body = bytes.substr(i + 2, end - i - 2);
      if (body.substr(0, 1) == "G" && body.find("i=31") != std::string_view::npos &&
          body.find(";OK") != std::string_view::npos) {
        answers.kitty = true;
      }
      // This is the closing backslash; the loop's increment moves past it.
      i = end + 1;
    } else if (bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 &&
             static_cast<unsigned char>(bytes[j]) <= 0x3F) {
        ++j;
      }
      if (j >= bytes.size()) break;
      const std::string_view params = bytes.substr(i + 2, j - i - 2);
      const char final = bytes[j];
      if (final == 'c' && params.substr(0, 1) == "?") {
        answers.complete = true;
        const auto numbers = Numbers(params.substr(1));
        // The first number is the terminal's class, not a feature, so "?62;4" sets sixel but "?4"
        // does not.
        for (std::size_t k = 1; k < numbers.size(); ++k) answers.sixel |= numbers[k] == 4;
      } else if (final == 't' && !params.empty() && params[0] == '4') {
        const auto numbers = Numbers(params);
        // Height comes before width: "4;600;800" means 800 wide.
        if (numbers.size() == 3)
          answers.text_height_px = numbers[1], answers.text_width_px = numbers[2];
      } else if (final == 'S' && params.substr(0, 1) == "?") {
        const auto numbers = Numbers(params.substr(1));
        // ? 2 ; status ; width ; height S, status 0 when it succeeded.
        if (numbers.size() == 4 && numbers[0] == 2 && numbers[1] == 0) {
          answers.sixel_max_width = numbers[2], answers.sixel_max_height = numbers[3];
        }
      }
      i = j;
    }
  }
  return answers;
}

}  // namespace gsedit::terminal
