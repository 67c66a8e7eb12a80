#pragma once
// Code page 437, the PC's character set, against Unicode: the glyph each code
// of the console's cells shows, and the code a Unicode character (typed, or in
// a file name) has on the PC. The one table for every side of the program.

#include <cstdint>
#include <optional>

namespace gsedit {

// The glyph a PC shows for a code: 0x01 to 0x1F and 0x7F are the graphic
// forms (smileys, arrows, ...), 0x00 and 0xFF blanks (U+0020). Never a
// control code point.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code of a character, if code page 437 has it: printable ASCII as is,
// the upper half by its glyph, the non-breaking space as 0xFF (Alt+255 on a
// PC) and the Greek beta as 0xE1, the sharp s it shares a glyph with. Control
// characters and the graphic forms of 0x01 to 0x1F and 0x7F have none; no
// character maps to 0x00.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

}  // namespace gsedit
