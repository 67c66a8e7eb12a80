#include "console/file_name_display.h"

#include <array>
#include <cstdint>

namespace gsedit {
namespace {

// Unicode code points of code page 437 characters 128 to 255.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

char ToCodePage437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Decodes one UTF-8 sequence at `at`; returns its length, or 0 when the bytes
// there do not form a valid, shortest-form sequence.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& out) {
  const auto b0 = static_cast<std::uint8_t>(s[at]);
  std::size_t length;
  char32_t c;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    c = b0 & 0x07;
  } else {
    return 0;
  }
  if (at + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<std::uint8_t>(s[at + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || c > 0x10FFFF ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    return 0;
  }
  out = c;
  return length;
}

}  // namespace

std::string FileNameForDisplay(std::string_view host_name) {
  std::string shown;
  std::size_t at = 0;
  while (at < host_name.size()) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(host_name, at, c);
    if (length == 0) {
      shown.push_back('?');
      ++at;
      continue;
    }
    shown.push_back(ToCodePage437(c));
    at += length;
  }
  return shown;
}

std::string FileNameForMessage(std::string_view host_name) {
  std::string kept;
  std::size_t at = 0;
  while (at < host_name.size()) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(host_name, at, c);
    if (length == 0 || c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      kept.push_back('?');
      at += length == 0 ? 1 : length;
      continue;
    }
    kept.append(host_name.substr(at, length));
    at += length;
  }
  return kept;
}

}  // namespace gsedit
