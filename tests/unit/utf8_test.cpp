// The one UTF-8 codec: the encoder the terminal, file names and --diff write
// with (also on the fatal-signal path), and the decoder of typed bytes.

#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gsedit {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, EncodesEachLengthUpToItsBoundaries) {
  const std::vector<std::pair<char32_t, std::string_view>> cases = {
      {0x0000, "\x00"sv},
      {0x0041, "A"sv},
      {0x007F, "\x7F"sv},
      {0x0080, "\xC2\x80"sv},
      {0x00E9, "\xC3\xA9"sv},
      {0x07FF, "\xDF\xBF"sv},
      {0x0800, "\xE0\xA0\x80"sv},
      {0x2591, "\xE2\x96\x91"sv},
      {0xD7FF, "\xED\x9F\xBF"sv},
      {0xE000, "\xEE\x80\x80"sv},
      {0xFFFD, "\xEF\xBF\xBD"sv},
      {0xFFFF, "\xEF\xBF\xBF"sv},
      {0x10000, "\xF0\x90\x80\x80"sv},
      {0x1F600, "\xF0\x9F\x98\x80"sv},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"sv},
      // No UTF-8 form: written as U+FFFD.
      {0xD800, "\xEF\xBF\xBD"sv},
      {0xDFFF, "\xEF\xBF\xBD"sv},
      {0x110000, "\xEF\xBF\xBD"sv},
      {0xFFFFFFFF, "\xEF\xBF\xBD"sv},
  };
  for (const auto& [code_point, bytes] : cases) {
    // Bytes past the sequence stay as they were.
    char out[kUtf8MaxLength + 2] = {'#', '#', '#', '#', '#', '#'};
    const int length = EncodeUtf8(code_point, out);
    EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(length)), bytes)
        << "U+" << std::hex << static_cast<unsigned long>(code_point);
    for (int i = length; i < kUtf8MaxLength + 2; ++i) EXPECT_EQ(out[i], '#') << i;

    std::string appended = "x";
    AppendUtf8(appended, code_point);
    EXPECT_EQ(appended, "x" + std::string(bytes));
  }
}

TEST(Utf8, DecodesWholeSequencesAndFlagsTheRest) {
  struct Case {
    std::string_view bytes;
    char32_t code_point;
    std::size_t length;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"A rest"sv, 0x41, 1, true},
      {"\xC3\xA9"sv, 0xE9, 2, true},
      {"\xE2\x96\x91"sv, 0x2591, 3, true},
      {"\xF4\x8F\xBF\xBF"sv, 0x10FFFF, 4, true},
      {""sv, 0, 0, false},                                      // nothing yet
      {"\xE2\x96"sv, 0, 0, false},                              // not complete yet
      {"\x80"sv, kReplacementCharacter, 1, false},              // a stray continuation byte
      {"\xC3!"sv, kReplacementCharacter, 1, false},             // broken off
      {"\xC0\xAF"sv, kReplacementCharacter, 2, false},          // overlong
      {"\xED\xA0\x80"sv, kReplacementCharacter, 3, false},      // a surrogate
      {"\xF4\x90\x80\x80"sv, kReplacementCharacter, 4, false},  // past U+10FFFF
      {"\xFF"sv, kReplacementCharacter, 1, false},
  };
  for (const Case& c : cases) {
    const Utf8Step step = DecodeUtf8(c.bytes);
    EXPECT_EQ(step.code_point, c.code_point) << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(step.length, c.length) << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(step.valid, c.valid) << ::testing::PrintToString(std::string(c.bytes));
  }
}

}  // namespace
}  // namespace gsedit
