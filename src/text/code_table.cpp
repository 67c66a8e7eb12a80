#include "text/code_table.h"

namespace gsedit {

CodeTable BuildCodeToText() {
  CodeTable table;
  table.fill("#");
  // Letters and their neighbours "[" and "{": the character code minus 63.
  for (int code = 128; code <= 154; ++code) table[code] = std::string(1, static_cast<char>(code - 63));
  for (int code = 160; code <= 186; ++code) table[code] = std::string(1, static_cast<char>(code - 63));
  table[0x54] = "\xE7";      // "POKe" in the games; code page 437 tau
  table[0x7F] = " ";         // the games' blank
  table[0x4E] = "*";         // line end in Pokedex text
  table[0x4F] = " ";
  table[0x51] = "\r\r";      // paragraph
  table[0x55] = "\r";
  table[0xE3] = "-";
  table[0xE8] = ".";
  table[0xF4] = ",";
  table[0x50] = "";          // end of text
  return table;
}

}  // namespace gsedit
