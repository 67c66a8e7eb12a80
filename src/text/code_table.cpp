#include "text/code_table.h"

#include <utility>

namespace gsedit {

namespace {

// Codes with a text of their own besides the letters and digits. Codes the
// games print as several letters show those letters; symbols code page 437
// lacks show the nearest glyph it has.
// clang-format off
constexpr std::pair<int, std::string_view> kSpecialTexts[] = {
    {0x24, "POK\x82"},  // <POKE>: prints tiles 0x70 and 0x71
    {0x4A, "PKMN"},     // <PKMN>: prints tiles 0xE1 and 0xE2
    {0x4E, "*"},        // line end in Pokedex text
    {0x4F, " "},
    {0x50, ""},         // end of text
    {0x51, "\r\r"},     // paragraph
    {0x54, "POK\x82"},  // "POKe"
    {0x55, "\r"},       // <CONT>
    {0x56, "......"},   // <......>: two ellipses
    {0x5B, "PC"}, {0x5C, "TM"}, {0x5D, "TRAINER"}, {0x5E, "ROCKET"},
    {0x6D, ":"},        // the small colon
    {0x70, "PO"}, {0x71, "K\x82"},
    {0x72, "\""},       // opening and closing quotes
    {0x73, "\""},
    {0x74, "\xFA"},     // middle dot
    {0x75, "..."},      // ellipsis
    // The box pieces.
    {0x79, "\xDA"}, {0x7A, "\xC4"}, {0x7B, "\xBF"}, {0x7C, "\xB3"}, {0x7D, "\xC0"}, {0x7E, "\xD9"},
    {0x7F, " "},        // the games' blank
    {0x9A, "("}, {0x9B, ")"}, {0x9C, ":"}, {0x9D, ";"}, {0x9E, "["}, {0x9F, "]"},
    // The umlauts: A, O, U, a, o, u.
    {0xC0, "\x8E"}, {0xC1, "\x99"}, {0xC2, "\x9A"}, {0xC3, "\x84"}, {0xC4, "\x94"}, {0xC5, "\x81"},
    {0xD0, "'d"}, {0xD1, "'l"}, {0xD2, "'m"}, {0xD3, "'r"}, {0xD4, "'s"}, {0xD5, "'t"}, {0xD6, "'v"},
    {0xDF, "\x1B"},     // left arrow
    {0xE0, "'"}, {0xE1, "PK"}, {0xE2, "MN"}, {0xE3, "-"},
    {0xE6, "?"}, {0xE7, "!"}, {0xE8, "."}, {0xE9, "&"},
    {0xEA, "\x82"},     // e acute
    {0xEB, "\x1A"},     // right arrow
    {0xEC, ">"},        // white right triangle
    {0xED, "\x10"},     // black right triangle
    {0xEE, "\x1F"},     // black down triangle
    {0xEF, "\x0B"},     // male sign
    {0xF0, "\x9D"},     // yen sign
    {0xF1, "x"},        // multiplication sign
    {0xF2, "."},        // decimal point
    {0xF3, "/"}, {0xF4, ","},
    {0xF5, "\x0C"},     // female sign
};
// clang-format on

}  // namespace

CodeTable BuildCodeToText() {
  CodeTable table;
  for (std::string& text : table) text.assign(1, '#');
  // The letters: the code minus 63; the digits from 0xF6.
  for (int code = 0x80; code <= 0x99; ++code) table[code].assign(1, static_cast<char>(code - 63));
  for (int code = 0xA0; code <= 0xB9; ++code) table[code].assign(1, static_cast<char>(code - 63));
  for (int code = 0xF6; code <= 0xFF; ++code)
    table[code].assign(1, static_cast<char>('0' + code - 0xF6));
  // The bold letters, 0x60 to 0x6C: typing picks the usual codes (TextToCode).
  constexpr std::string_view kBold = "ABCDEFGHIVSLM";
  for (std::size_t i = 0; i < kBold.size(); ++i) table[0x60 + i].assign(1, kBold[i]);
  for (const auto& [code, text] : kSpecialTexts) table[code].assign(text.data(), text.size());
  return table;
}

}  // namespace gsedit
