/*
 * Both functions walk a name one decoded UTF-8 character at a time and put "?" for what they can't
 * show; one yields code page 437 bytes, the other keeps UTF-8.
 */
#include "console/file_name_display.h"

#include <cstdint>
#include <optional>

#include "console/cp437.h"
#include "console/utf8.h"

namespace gsedit {
namespace {

char ToCodePage437(char32_t c) {
  const std::optional<std::uint8_t> code = UnicodeToCp437(c);
  return static_cast<char>(code ? *code : '?');
}

}  // namespace

std::string FileNameForDisplay(std::string_view host_name) {
  std::string shown;
  std::size_t at = 0;
  while (at < host_name.size()) {
    const Utf8Step step = DecodeUtf8(host_name.substr(at));
    if (!step.valid) {
      shown.push_back('?');
      // Skips a single byte, so decoding resumes at the very next one.
      ++at;
      continue;
    }
    shown.push_back(ToCodePage437(step.code_point));
    at += step.length;
  }
  return shown;
}

std::string FileNameForMessage(std::string_view host_name) {
  std::string kept;
  std::size_t at = 0;
  while (at < host_name.size()) {
    const Utf8Step step = DecodeUtf8(host_name.substr(at));
    const char32_t c = step.code_point;
    // U+0080 to U+009F are control characters too, though validly encoded; such a two-byte
    // character becomes a single "?".
    if (!step.valid || c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      kept.push_back('?');
      at += step.valid ? step.length : 1;
      continue;
    }
    kept.append(host_name.substr(at, step.length));
    at += step.length;
  }
  return kept;
}

}  // namespace gsedit
