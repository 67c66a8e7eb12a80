/*
 * Translates single characters between code page 437 and Unicode, and between Unicode and UTF-8.
 * One table built at compile time serves both code page directions: a code indexes it directly,
 * while a character is compared with its upper half after ASCII is settled. The UTF-8 functions
 * keep no state; the decoder takes one character from the front of the bytes and tells the caller
 * by a length how far to advance.
 */
#include "frontends/terminal/cp437.h"

#include <array>

namespace gsedit::terminal {
namespace {

// The PC's glyphs for every code; 0x20 to 0x7E are ASCII.
constexpr std::array<char32_t, 256> kGlyphs = [] {
  std::array<char32_t, 256> t{};
  constexpr char32_t low[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
  };
  constexpr char32_t high[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,  // F8-FF
  };
  for (int i = 0; i < 32; ++i) t[i] = low[i];
  for (int i = 0x20; i < 0x7F; ++i) t[i] = static_cast<char32_t>(i);
  t[0x7F] = 0x2302;
  // The four fills cover all 256 entries. The last one puts a plain space at 0xFF, as code 0 has.
  for (int i = 0; i < 128; ++i) t[0x80 + i] = high[i];
  return t;
}();

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return kGlyphs[code]; }

// Not a full inverse of Cp437ToUnicode: the glyphs of codes 0x01 to 0x1F and 0x7F, such as U+263A,
// give no code. U+00E9 is found at 0x82.
std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  if (c < 0x80) return std::nullopt;  // control codes are keys, not characters
  // The non-breaking space is what a PC types for Alt+255.
  if (c == 0x00A0) return std::uint8_t{0xFF};
  for (int code = 0x80; code < 0xFF; ++code) {
    if (kGlyphs[code] == c) return static_cast<std::uint8_t>(code);
  }
  // Some keyboards type the German sharp s as the Greek beta it shares a
  // glyph with on the PC.
  if (c == 0x03B2) return std::uint8_t{0xE1};
  return std::nullopt;
}

// The first byte carries the length and the top bits, each later byte six more: U+2580 becomes E2
// 96 80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A length of 0 means that the bytes end before the character does, so the caller needs more
// input; a NUL byte differs by its length of 1.
Utf8Step DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {0, 0};
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    // A stray continuation byte or a lead of 0xF8 and above is skipped alone.
    return {kReplacementCharacter, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {0, 0};
    const auto b = static_cast<unsigned char>(bytes[i]);
    // Only the lead byte is consumed, so the byte that broke the sequence is decoded next: C3 41
    // gives the replacement character, then A.
    if ((b & 0xC0) != 0x80) return {kReplacementCharacter, 1};
    value = (value << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past the Unicode range are well-formed in their bits, so
  // the whole sequence is consumed: C0 80 yields 0, below the minimum 0x80, and gives one
  // replacement of length 2.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
    return {kReplacementCharacter, length};
  }
  return {value, length};
}

}  // namespace gsedit::terminal
