#include "text/code_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gsedit {
namespace {

// The table row by row: every code the rows do not name shows "#".
std::string Expected(int code) {
  if (code >= 0x80 && code <= 0x9A) return std::string(1, static_cast<char>(code - 63));
  if (code >= 0xA0 && code <= 0xBA) return std::string(1, static_cast<char>(code - 63));
  switch (code) {
    case 0x4E:
      return "*";
    case 0x4F:
      return " ";
    case 0x50:
      return "";
    case 0x51:
      return "\r\r";
    case 0x54:
      return "\xE7";
    case 0x55:
      return "\r";
    case 0x7F:
      return " ";
    case 0xE3:
      return "-";
    case 0xE8:
      return ".";
    case 0xF4:
      return ",";
    default:
      return "#";
  }
}

TEST(CodeToText, IsTheGamesTableForEveryCode) {
  const CodeTable table = BuildCodeToText();
  int hashes = 0;
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(table[static_cast<std::size_t>(code)], Expected(code)) << "code " << code;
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
