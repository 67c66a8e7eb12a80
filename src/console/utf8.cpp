/*
 * Converts between code points and UTF-8 bytes, one code point per call, with no state kept
 * between calls. Encoding picks the shortest of four forms by range. Decoding takes the length
 * from the lead byte, gathers six bits from each later byte and then rejects values that do not
 * fit that length.
 */
#include "console/utf8.h"

namespace gsedit {

int EncodeUtf8(char32_t c, char out[kUtf8MaxLength]) noexcept {
  if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = kReplacementCharacter;
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[kUtf8MaxLength];
  out.append(bytes, static_cast<std::size_t>(EncodeUtf8(c, bytes)));
}

Utf8Step DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {0, 0};
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    // For the bytes C3 A9 the lead byte leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    length = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    return {kReplacementCharacter, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {0, 0};
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Taking one byte lets the next call start at the byte that broke the sequence, which may
    // begin a character itself.
    if ((b & 0xC0) != 0x80) return {kReplacementCharacter, 1};
    value = (value << 6) | (b & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
    return {kReplacementCharacter, length};
  }
  return {value, length, true};
}

}  // namespace gsedit
