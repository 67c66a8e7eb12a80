#pragma once
// UTF-8 encoding and decoding for the terminal, beside the code page 437
// glyphs it shows for each console cell and reads for each typed character.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/cp437.h"

namespace gsedit::terminal {

// The console's code page 437 glyphs, as the frontend shows and reads them.
using gsedit::Cp437ToUnicode;
using gsedit::UnicodeToCp437;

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
