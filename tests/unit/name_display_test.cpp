// The fixed display rule for name bytes, in its two forms: the evolution
// editor's (0xE0 is an apostrophe) and the level-up attack editor's (0xE0
// keeps its code-minus-63 form).

#include "text/name_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gsedit {
namespace {

struct FormCase {
  std::uint8_t code;
  std::string name_form;      // NameDisplayForm
  std::string learnset_form;  // LearnsetCodeToText
};

const std::vector<FormCase> kFormCases = {
    {0x80, "A", "A"},
    {0x99, "Z", "Z"},
    {0xA0, "a", "a"},
    {0xB9, "z", "z"},
    {0x9A, "[", "["},  // no replacement next to the letters
    {0x50, "", ""},    // the end-of-text code vanishes
    {0x7F, " ", " "},
    {0xE0, "'", "\xA1"},  // the one row the two forms differ in
    {0xE3, "-", "-"},
    {0xE8, ".", "."},
    {0xEF, "(M)", "(M)"},
    {0xF5, "(F)", "(F)"},
    {0xF8, "2", "2"},
    {0xF7, "\xB8", "\xB8"},                              // the neighbours of a replaced code keep
    {0xF9, "\xBA", "\xBA"},                              // their base form: nothing chains
    {0x3F, std::string(1, '\0'), std::string(1, '\0')},  // the lowest defined code
    {0x40, "\x01", "\x01"},
    {0x4B, "\x0C", "\x0C"},  // a control character, performed when printed
    {0xFF, "\xC0", "\xC0"},
    {0x3E, "?", "?"},  // below 0x3F no form is defined
    {0x00, "?", "?"},
};

TEST(NameDisplayForm, EachCodeInBothForms) {
  for (const FormCase& c : kFormCases) {
    SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << int{c.code});
    EXPECT_EQ(NameDisplayForm(c.code), c.name_form);
    EXPECT_EQ(LearnsetCodeToText(c.code), c.learnset_form);
  }
}

TEST(NameDisplayForm, EveryCodeFromThe3FUpIsItsBaseFormUnlessReplaced) {
  const std::vector<int> replaced = {0x50, 0x7F, 0xE0, 0xE3, 0xE8, 0xEF, 0xF5, 0xF8};
  for (int code = 0x3F; code <= 0xFF; ++code) {
    bool is_replaced = false;
    for (int r : replaced) is_replaced = is_replaced || r == code;
    if (is_replaced) continue;
    SCOPED_TRACE(code);
    EXPECT_EQ(NameDisplayForm(static_cast<std::uint8_t>(code)),
              std::string(1, static_cast<char>(code - 63)));
  }
}

// A name shows as the display forms of all its bytes, in order.
std::string Shown(const std::vector<std::uint8_t>& bytes, bool apostrophe) {
  std::string out;
  for (std::uint8_t b : bytes) out += NameDisplayForm(b, apostrophe);
  return out;
}

struct NameCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  std::string name_form;
  std::string learnset_form;
};

TEST(NameDisplayForm, WholeNames) {
  const std::vector<NameCase> cases = {
      {"nine letters and one 0x50",
       {0x81, 0x94, 0x8B, 0x81, 0x80, 0x92, 0x80, 0x94, 0x91, 0x50},
       "BULBASAUR",
       "BULBASAUR"},
      {"four letters and six 0x50",
       {0x8C, 0x94, 0x8A, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50},
       "MUK",
       "MUK"},
      {"ten letters, no 0x50",
       {0x82, 0x87, 0x80, 0x91, 0x8C, 0x80, 0x8D, 0x83, 0x84, 0x91},
       "CHARMANDER",
       "CHARMANDER"},
      {"0x50 between letters", {0x80, 0x50, 0x81, 0x50, 0x50}, "AB", "AB"},
      {"a female sign grows the name by two",
       {0x8D, 0x88, 0x83, 0x8E, 0x91, 0x80, 0x8D, 0xF5, 0x50, 0x50},
       "NIDORAN(F)",
       "NIDORAN(F)"},
      {"an apostrophe",
       {0x85, 0x80, 0x91, 0x85, 0x84, 0x93, 0x82, 0x87, 0xE0, 0xA3},
       "FARFETCH'd",
       "FARFETCH\xA1"
       "d"},
      {"full stop and blank",
       {0x8C, 0x91, 0xE8, 0x7F, 0x8C, 0x88, 0x8C, 0x84, 0x50, 0x50},
       "MR. MIME",
       "MR. MIME"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Shown(c.bytes, true), c.name_form);
    EXPECT_EQ(Shown(c.bytes, false), c.learnset_form);
  }
}

}  // namespace
}  // namespace gsedit
