#pragma once
// The games' one-byte character code: the decode table for the text editors
// and the encoding of typed characters.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gsedit {

// Codes with a fixed meaning in stored text.
inline constexpr std::uint8_t kCodeLineEnd = 0x4E;   // Pokedex line end; item name fill
inline constexpr std::uint8_t kCodeAltBlank = 0x4F;  // a blank never written for a typed one
inline constexpr std::uint8_t kCodeEnd = 0x50;       // end of a text, name fill
inline constexpr std::uint8_t kCodeBlank = 0x7F;     // the games' blank

// Game code to shown text in code page 437: the character the games print,
// the letters of a code printed as several ("POKe", "'s", "PK"), the nearest
// glyph for a symbol code page 437 lacks, "#" for a code the games never
// print as a character (control codes, unused ones), nothing for 0x50.
using CodeTable = std::array<std::string, 256>;

CodeTable BuildCodeToText();

}  // namespace gsedit
