#include "text/code_table.h"

#include <utility>

namespace gsedit {

namespace {

// Codes with a text of their own.
constexpr std::pair<int, std::string_view> kSpecialTexts[] = {
    {0x54, "\xE7"},                  // "POKe" in the games; code page 437 tau
    {0x7F, " "},                     // the games' blank
    {0x4E, "*"},                     // line end in Pokedex text
    {0x4F, " "},    {0x51, "\r\r"},  // paragraph
    {0x55, "\r"},   {0xE3, "-"},    {0xE8, "."}, {0xF4, ","}, {0x50, ""},  // end of text
};

}  // namespace

CodeTable BuildCodeToText() {
  CodeTable table;
  for (std::string& text : table) text.assign(1, '#');
  // Letters and their neighbours "[" and "{": the character code minus 63.
  for (int code = 128; code <= 154; ++code) table[code].assign(1, static_cast<char>(code - 63));
  for (int code = 160; code <= 186; ++code) table[code].assign(1, static_cast<char>(code - 63));
  for (const auto& [code, text] : kSpecialTexts) table[code].assign(text.data(), text.size());
  return table;
}

}  // namespace gsedit
