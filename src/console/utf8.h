#pragma once
// UTF-8, the form the terminal, file names and printed reports use for the
// code page 437 glyphs and for what is typed.

#include <cstddef>
#include <string>
#include <string_view>

namespace gsedit {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The longest UTF-8 form of a code point, in bytes.
inline constexpr int kUtf8MaxLength = 4;

// Writes the UTF-8 form of a code point to `out` and gives its length (1 to
// 4). A surrogate or a value past U+10FFFF is written as U+FFFD. Allocates
// nothing and touches nothing but `out`: safe in a signal handler.
int EncodeUtf8(char32_t c, char out[kUtf8MaxLength]) noexcept;

// Appends the UTF-8 form of a code point (as EncodeUtf8 writes it).
void AppendUtf8(std::string& out, char32_t c);

// Decodes one UTF-8 sequence at the start of `bytes`: the code point and the
// number of bytes it takes; 0 bytes when the sequence is not complete yet.
// An invalid sequence (a stray byte, an overlong form, a surrogate, a code
// point past U+10FFFF) decodes as U+FFFD, not valid, taking one byte or the
// sequence's length.
struct Utf8Step {
  char32_t code_point = 0;
  std::size_t length = 0;
  bool valid = false;  // a whole, shortest-form sequence
};
Utf8Step DecodeUtf8(std::string_view bytes);

}  // namespace gsedit
