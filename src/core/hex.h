#pragma once
// Offsets, bytes and checksums in the reports of --info, --diff and
// --fix-checksums.

#include <cstdio>
#include <string>

namespace gsedit {

// "0x" and the value in capital hex digits, at least `digits` of them.
inline std::string Hex(unsigned long long value, int digits = 0) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, value);
  return text;
}

}  // namespace gsedit
