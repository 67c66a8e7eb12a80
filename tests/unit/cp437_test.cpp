// The one code page 437 table: the glyph of each console code, the code of a
// character, and the file-name display that reads it.

#include "console/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/file_name_display.h"

namespace gsedit {
namespace {

TEST(Cp437, GlyphOfEachCode) {
  const std::vector<std::pair<int, char32_t>> cases = {
      {0x00, 0x0020}, {0x01, 0x263A}, {0x07, 0x2022}, {0x1A, 0x2192}, {0x1B, 0x2190},
      {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7},
      {0x82, 0x00E9}, {0x98, 0x00FF}, {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xFE, 0x25A0},
      {0xFF, 0x0020},  // a blank on the screen, as 0x00
  };
  for (const auto& [code, glyph] : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), glyph) << "code " << code;
  }
}

TEST(Cp437, CodeOfEachCharacter) {
  const std::vector<std::pair<char32_t, std::optional<std::uint8_t>>> cases = {
      {0x0020, 0x20},         {0x0041, 0x41},         {0x00E9, 0x82},
      {0x00FF, 0x98},         {0x2588, 0xDB},         {0x25A0, 0xFE},
      {0x00DF, 0xE1},         {0x03B2, 0xE1},  // the Greek beta shares the sharp s's glyph
      {0x00A0, 0xFF},                          // the non-breaking space is the PC's 0xFF
      {0x0000, std::nullopt}, {0x000D, std::nullopt}, {0x0085, std::nullopt},
      {0x263A, std::nullopt},  // the graphic forms of 0x01 to 0x1F are not characters
      {0x2302, std::nullopt}, {0x20AC, std::nullopt}, {0x65E5, std::nullopt},
  };
  for (const auto& [c, code] : cases) {
    EXPECT_EQ(UnicodeToCp437(c), code) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Cp437, FileNamesShowByTheSameTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"caf\xC3\xA9.gbc", "caf\x82.gbc"},
      {"a\xC2\xA0z", "a\xFFz"},            // the non-breaking space, shown as a blank
      {"\xCE\xB2ta", "\xE1ta"},            // the beta's PC glyph
      {"\xE2\x98\xBA\xE2\x8C\x82", "??"},  // graphic forms stay out of names
      {"\xC2\x85\x7F", "??"},              // control characters
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(FileNameForDisplay(name), shown) << name;
}

TEST(Cp437, BytesOfFileNamesThatAreNoUtf8ShowOneMarkEach) {
  struct Case {
    std::string name, shown, in_messages;
  };
  const std::vector<Case> cases = {
      {"\xC0\xAF", "??", "??"},                          // overlong "/"
      {"a\xE2\x98", "a??", "a??"},                       // cut short at the end
      {"\xE2(x", "?(x", "?(x"},                          // no continuation byte
      {"\xED\xA0\x80", "???", "???"},                    // a surrogate
      {"\xF4\x90\x80\x80", "????", "????"},              // past U+10FFFF
      {"\x80\xFF", "??", "??"},                          // stray bytes
      {"\xEF\xBF\xBD", "?", "\xEF\xBF\xBD"},             // U+FFFD itself: no PC glyph, kept
      {"\xF0\x9F\x98\x80!", "?!", "\xF0\x9F\x98\x80!"},  // outside the BMP
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameForDisplay(c.name), c.shown) << c.name;
    EXPECT_EQ(FileNameForMessage(c.name), c.in_messages) << c.name;
  }
}

}  // namespace
}  // namespace gsedit
