#pragma once
// The games' one-byte character code: the decode table for the text editors
// and the encoding of typed characters.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gsedit {

// Game code to shown text (0, 1 or 2 code page 437 characters).
using CodeTable = std::array<std::string, 256>;

CodeTable BuildCodeToText();

}  // namespace gsedit
