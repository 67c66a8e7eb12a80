// The display of name bytes in the evolution and level-up attack editors: as
// the name, item and Pokedex editors show them.

#include "text/name_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/code_table.h"

namespace gsedit {
namespace {

struct FormCase {
  std::uint8_t code;
  std::string form;
};

const std::vector<FormCase> kFormCases = {
    {0x80, "A"},
    {0x99, "Z"},
    {0xA0, "a"},
    {0xB9, "z"},
    {0x9A, "("},  // the codes next to the
                  // letters are punctuation
    {0xBA, "#"},
    {0x50, ""},  // the end-of-text code vanishes
    {0x7F, " "},
    {0xE0, "'"},
    {0xE3, "-"},
    {0xE8, "."},
    {0xEF, "\x0B"},  // the male sign
    {0xF5, "\x0C"},  // the female sign
    {0xF6, "0"},
    {0xF7, "1"},
    {0xF8, "2"},
    {0xFF, "9"},
    {0x54, "POK\x82"},
    {0xD4, "'s"},
    {0xE1, "PK"},
    {0x3F, "#"},  // control codes
    {0x4B, "#"},
    {0x00, "#"},
};

TEST(NameDisplayForm, EachCode) {
  for (const FormCase& c : kFormCases) {
    SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << int{c.code});
    EXPECT_EQ(NameDisplayForm(c.code), c.form);
    EXPECT_EQ(ItemNameDisplayForm(c.code), c.form);
  }
  EXPECT_EQ(NameDisplayForm(0x4E), "*");
  EXPECT_EQ(ItemNameDisplayForm(0x4E), "");  // the old fill, hidden as in the item editor
}

TEST(NameDisplayForm, EveryCodeAsTheTextEditorsShowIt) {
  const CodeTable table = BuildCodeToText();
  for (int code = 0; code <= 0xFF; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(NameDisplayForm(static_cast<std::uint8_t>(code)), table[code]);
  }
}

// A name shows as the display forms of all its bytes, in order.
std::string Shown(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) out += NameDisplayForm(b);
  return out;
}

struct NameCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  std::string form;
};

TEST(NameDisplayForm, WholeNames) {
  const std::vector<NameCase> cases = {
      {"nine letters and one 0x50",
       {0x81, 0x94, 0x8B, 0x81, 0x80, 0x92, 0x80, 0x94, 0x91, 0x50},
       "BULBASAUR"},
      {"four letters and six 0x50",
       {0x8C, 0x94, 0x8A, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50},
       "MUK"},
      {"ten letters, no 0x50",
       {0x82, 0x87, 0x80, 0x91, 0x8C, 0x80, 0x8D, 0x83, 0x84, 0x91},
       "CHARMANDER"},
      {"0x50 between letters", {0x80, 0x50, 0x81, 0x50, 0x50}, "AB"},
      {"the female sign",
       {0x8D, 0x88, 0x83, 0x8E, 0x91, 0x80, 0x8D, 0xF5, 0x50, 0x50},
       "NIDORAN\x0C"},
      {"the male sign",
       {0x8D, 0x88, 0x83, 0x8E, 0x91, 0x80, 0x8D, 0xEF, 0x50, 0x50},
       "NIDORAN\x0B"},
      {"an apostrophe", {0x85, 0x80, 0x91, 0x85, 0x84, 0x93, 0x82, 0x87, 0xE0, 0xA3}, "FARFETCH'd"},
      {"a digit", {0x8F, 0x8E, 0x91, 0x98, 0x86, 0x8E, 0x8D, 0xF8, 0x50, 0x50}, "PORYGON2"},
      {"full stop and blank",
       {0x8C, 0x91, 0xE8, 0x7F, 0x8C, 0x88, 0x8C, 0x84, 0x50, 0x50},
       "MR. MIME"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Shown(c.bytes), c.form);
  }
}

}  // namespace
}  // namespace gsedit
