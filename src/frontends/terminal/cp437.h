#pragma once
// Code page 437 <-> Unicode, and UTF-8 encoding and decoding: what the
// terminal shows for each console glyph, and what a typed character becomes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gsedit::terminal {

// The glyph a PC shows for a code page 437 code: 0x01 to 0x1F and 0x7F are
// the graphic forms (smileys, arrows, ...), 0x00 and 0xFF blanks. Never a
// control code point.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 code of a typed character, if it has one. The graphic
// forms of 0x01 to 0x1F are not typed characters, so they have none here;
// no blank maps to 0x00 or 0xFF.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

// Decodes one UTF-8 sequence at the start of `bytes`: the code point and the
// number of bytes it takes; 0 bytes when the sequence is not complete yet.
// An invalid byte decodes as U+FFFD taking one byte.
struct Utf8Step {
  char32_t code_point = 0;
  std::size_t length = 0;
};
Utf8Step DecodeUtf8(std::string_view bytes);

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace gsedit::terminal
