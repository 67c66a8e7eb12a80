#include "text/code_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace gsedit {
namespace {

// The table written out, sixteen codes a row: "#" for every code the game's
// table does not name.
// clang-format off
const std::array<std::string, 256> kExpected = {
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x00
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x10
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x20
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x30
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "*", " ",  // 0x40
    "", "\r\r", "#", "#", "\xE7", "\r", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x50
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x60
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", " ",  // 0x70
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",  // 0x80
    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "#", "#", "#", "#", "#",  // 0x90
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",  // 0xA0
    "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "#", "#", "#", "#", "#",  // 0xB0
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0xC0
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0xD0
    "#", "#", "#", "-", "#", "#", "#", "#", ".", "#", "#", "#", "#", "#", "#", "#",  // 0xE0
    "#", "#", "#", "#", ",", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0xF0
};
// clang-format on

TEST(CodeToText, IsTheGamesTableForEveryCode) {
  const CodeTable table = BuildCodeToText();
  int hashes = 0;
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(table[static_cast<std::size_t>(code)], kExpected[static_cast<std::size_t>(code)])
        << "code " << code;
    hashes += table[static_cast<std::size_t>(code)] == "#";
  }
  EXPECT_EQ(hashes, 192);
}

TEST(CodeToText, EdgesOfTheLetterRanges) {
  const CodeTable table = BuildCodeToText();
  const std::vector<std::pair<int, std::string>> cases = {
      {0x80, "A"}, {0x99, "Z"}, {0x9A, "["}, {0xA0, "a"}, {0xB9, "z"}, {0xBA, "{"},
      {0x9B, "#"}, {0xBB, "#"}, {0xF6, "#"}, {0x00, "#"}, {0x7F, " "}, {0x54, "\xE7"},
  };
  for (const auto& [code, text] : cases)
    EXPECT_EQ(table[static_cast<std::size_t>(code)], text) << "code " << code;
  for (char c = '0'; c <= '9'; ++c) {
    for (const std::string& entry : table)
      EXPECT_EQ(entry.find(c), std::string::npos) << "no code shows a digit";
  }
}

TEST(CodeToText, DecodesAStoredText) {
  const CodeTable table = BuildCodeToText();
  std::string shown;
  for (int code : {0x87, 0x84, 0x8B, 0x8B, 0x8E, 0x50, 0x50})
    shown += table[static_cast<std::size_t>(code)];
  EXPECT_EQ(shown, "HELLO");
  EXPECT_EQ(table[0x51], std::string(2, '\r'));
  EXPECT_EQ(table[0x55], std::string(1, '\r'));
}

}  // namespace
}  // namespace gsedit
