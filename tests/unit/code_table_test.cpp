/*
 * Checks the table that turns each stored code byte into the text shown for it, in code page 437.
 * The whole table is compared with a written-out copy, and further tests look at the ends of the
 * letter and digit ranges and decode stored strings by joining the entries code by code. One code
 * may give several characters or none, so the length of a decoded text need not match the number
 * of codes. A change to BuildCodeToText has to be mirrored in kExpected and in the count of "#"
 * entries.
 */
#include "text/code_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace gsedit {
namespace {

// The table written out, sixteen codes a row, in code page 437: "#" for every
// code the games never print as a character.
// clang-format off
const std::array<std::string, 256> kExpected = {
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x00
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x10
    "#", "#", "#", "#", "POK\x82", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x20
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#",  // 0x30
    "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "PKMN", "#", "#", "#", "*", " ",  // 0x40
    "", "\r\r", "#", "#", "POK\x82", "\r", "......", "#", "#", "#", "#", "PC", "TM", "TRAINER",
    "ROCKET", "#",  // 0x50
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "V", "S", "L", "M", ":", "#", "#",  // 0x60
    "PO", "K\x82", "\"", "\"", "\xFA", "...", "#", "#", "#", "\xDA", "\xC4", "\xBF", "\xB3", "\xC0",
    "\xD9", " ",  // 0x70
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",  // 0x80
    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "(", ")", ":", ";", "[", "]",  // 0x90
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",  // 0xA0
    "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "#", "#", "#", "#", "#", "#",  // 0xB0
    "\x8E", "\x99", "\x9A", "\x84", "\x94", "\x81", "#", "#", "#", "#", "#", "#", "#", "#", "#",
    "#",  // 0xC0
    "'d", "'l", "'m", "'r", "'s", "'t", "'v", "#", "#", "#", "#", "#", "#", "#", "#", "\x1B",  // 0xD0
    "'", "PK", "MN", "-", "#", "#", "?", "!", ".", "&", "\x82", "\x1A", ">", "\x10", "\x1F",
    "\x0B",  // 0xE0
    "\x9D", "x", ".", "/", ",", "\x0C", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",  // 0xF0
};
// clang-format on

TEST(CodeToText, IsTheGamesTableForEveryCode) {
  // Built once and compared entry by entry, so a failure names the code that differs.
  const CodeTable table = BuildCodeToText();
  int hashes = 0;
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(table[static_cast<std::size_t>(code)], kExpected[static_cast<std::size_t>(code)])
        << "code " << code;
    // The comparison gives 0 or 1. The total is a second check on the table: turning a code into a
    // real character, or the reverse, changes it.
    hashes += table[static_cast<std::size_t>(code)] == "#";
  }
  EXPECT_EQ(hashes, 114);
}

// Takes the first and last code of a run and the neighbours just outside it, where an off-by-one
// shows: 0x99 is still "Z" while 0x9A is "(".
TEST(CodeToText, EdgesOfTheLetterRanges) {
  const CodeTable table = BuildCodeToText();
  const std::vector<std::pair<int, std::string>> cases = {
      {0x80, "A"}, {0x99, "Z"},    {0x9A, "("},    {0xA0, "a"}, {0xB9, "z"},  {0xBA, "#"},
      {0x9B, ")"}, {0xBB, "#"},    {0xF6, "0"},    {0x00, "#"}, {0x7F, " "},  {0x54, "POK\x82"},
      {0xFF, "9"}, {0xEF, "\x0B"}, {0xF5, "\x0C"}, {0xE0, "'"}, {0xD4, "'s"}, {0xE1, "PK"},
  };
  for (const auto& [code, text] : cases)
    EXPECT_EQ(table[static_cast<std::size_t>(code)], text) << "code " << code;
  // Every digit is shown by exactly one code, 0xF6 to 0xFF.
  for (char c = '0'; c <= '9'; ++c) {
    int shown = 0;
    // Searches within every entry, so a digit hidden in a longer text would be counted as well.
    for (const std::string& entry : table) shown += entry.find(c) != std::string::npos;
    EXPECT_EQ(shown, 1) << c;
  }
}

TEST(CodeToText, DecodesAStoredText) {
  const CodeTable table = BuildCodeToText();
  std::string shown;
  // The two closing 0x50 codes add nothing: seven codes give five letters.
  for (int code : {0x87, 0x84, 0x8B, 0x8B, 0x8E, 0x50, 0x50})
    shown += table[static_cast<std::size_t>(code)];
  EXPECT_EQ(shown, "HELLO");
  // 0x51 gives two line ends and 0x55 one, as carriage returns rather than line feeds.
  EXPECT_EQ(table[0x51], std::string(2, '\r'));
  EXPECT_EQ(table[0x55], std::string(1, '\r'));
  // The names the games hold beside plain letters.
  const std::vector<std::pair<std::vector<int>, std::string>> names = {
      {{0x8F, 0x8E, 0x91, 0x98, 0x86, 0x8E, 0x8D, 0xF8, 0x50, 0x50}, "PORYGON2"},
      {{0x8D, 0x88, 0x83, 0x8E, 0x91, 0x80, 0x8D, 0xF5, 0x50, 0x50}, "NIDORAN\x0C"},
      {{0x8D, 0x88, 0x83, 0x8E, 0x91, 0x80, 0x8D, 0xEF, 0x50, 0x50}, "NIDORAN\x0B"},
      {{0x8A, 0x88, 0x8D, 0x86, 0xE0, 0x92, 0x7F, 0x91, 0x8E, 0x82, 0x8A}, "KING'S ROCK"},
      {{0x54, 0x7F, 0x81, 0x80, 0x8B, 0x8B}, "POK\x82 BALL"},
      {{0x88, 0xB3, 0xD4, 0x7F, 0xFE, 0xF6, 0x7F, 0xB3, 0xA4, 0xAD, 0xE7}, "It's 80 ten!"},
  };
  for (const auto& [codes, text] : names) {
    std::string decoded;
    // A single code can add several characters: 0x54 alone gives the first four of "POK\x82 BALL",
    // so six codes make nine characters.
    for (int code : codes) decoded += table[static_cast<std::size_t>(code)];
    EXPECT_EQ(decoded, text);
  }
}

}  // namespace
}  // namespace gsedit
