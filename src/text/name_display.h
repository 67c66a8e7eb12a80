#pragma once
// The fixed display rule for one byte of a Pokemon or item name: code minus 63
// with eight replacements. Used by the evolution and level-up attack editors.

#include <cstdint>
#include <string>

namespace gsedit {

// apostrophe: whether 0xE0 shows as "'" (the evolution editor) or keeps its
// base form (the level-up attack editor). A code below 0x3F shows as "?".
std::string NameDisplayForm(std::uint8_t code, bool apostrophe = true);

inline std::string LearnsetCodeToText(std::uint8_t code) { return NameDisplayForm(code, false); }

}  // namespace gsedit
