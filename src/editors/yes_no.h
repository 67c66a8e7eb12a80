#pragma once
// The editors' yes/no question: a busy poll until Y or N (either case).

#include <string>

#include "console/console.h"

namespace gsedit {

// Returns 'Y' or 'N'; prints nothing.
inline char WaitYesNo(Console& console) {
  for (;;) {
    const std::string key = console.PollKey();
    if (key.size() != 1) continue;
    char c = key[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'Y' || c == 'N') return c;
  }
}

}  // namespace gsedit
