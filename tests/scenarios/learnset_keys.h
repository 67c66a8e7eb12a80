#pragma once
// Keys that move through the level-up attack editor's Pokemon.

#include <string>

#include "console/console.h"
#include "support/scripted_host.h"

namespace gsedit::testing {

inline void Press(ScriptedHost& host, const std::string& key, int times) {
  for (int i = 0; i < times; ++i) host.Key(key);
}

// From Pokemon 1 with the number selected, the shortest way to Pokemon m.
inline void GoTo(ScriptedHost& host, int m) {
  if (m <= 126)
    Press(host, keys::kRight, m - 1);
  else
    Press(host, keys::kLeft, 252 - m);
}

}  // namespace gsedit::testing
