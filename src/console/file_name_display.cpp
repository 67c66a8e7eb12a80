#include "console/file_name_display.h"

#include <cstdint>
#include <optional>

#include "console/cp437.h"

namespace gsedit {
namespace {

char ToCodePage437(char32_t c) {
  const std::optional<std::uint8_t> code = UnicodeToCp437(c);
  return static_cast<char>(code ? *code : '?');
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
