#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "text/encode.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

CodeTable Working(TextVariant variant) {
  CodeTable table = BuildCodeToText();
  if (variant == TextVariant::kItems) HideItemFill(table);
  TakeAltBlankOutOfSearch(table, variant);
  return table;
}

TEST(TextKeyTest, AcceptsTheGamesCharactersOnly) {
  for (std::string key :
       {"A", "Z", "a", "z", "M", "q", " ", ".", ",",    "-",    "0",    "9",    "!",    "?",   "'",
        "(", ")", ":", ";", "[", "]", "/", "&", "\x82", "\x0B", "\x0C", "\x9D", "\x8E", "\x81"}) {
    EXPECT_TRUE(IsTextKey(key)) << int(static_cast<unsigned char>(key[0]));
  }
  const std::vector<std::string> refused{"@",
                                         "{",
                                         "`",
                                         "#",
                                         "*",
                                         "\r",
                                         "\b",
                                         "\t",
                                         "\x1b",
                                         "\xE7",
                                         "\x10",
                                         "\x1A",
                                         "^",
                                         "\"",
                                         "<",
                                         "_",
                                         "",
                                         "AB",
                                         "\x82\x82",
                                         "\x0B\x0C",
                                         keys::kLeft,
                                         keys::kUp,
                                         std::string(1, '\0')};
  for (const std::string& key : refused)
    EXPECT_FALSE(IsTextKey(key)) << int(key.empty() ? -1 : key[0]);
}

TEST(TwoKeyFormsTest, CaretAndALetterTypeTheSignsEAcuteAndYen) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> typed;  // what Take gives for each key
  };
  const std::vector<Case> cases{
      {{"^", "m"}, {"", "\x0B"}},
      {{"^", "M"}, {"", "\x0B"}},
      {{"^", "f", "^", "F"}, {"", "\x0C", "", "\x0C"}},
      {{"^", "e", "^", "y", "^", "Y"}, {"", "\x82", "", "\x9D", "", "\x9D"}},
      // Any other key after "^" stands for itself, and so does a key alone.
      {{"^", "q", "m", "f"}, {"", "q", "m", "f"}},
      {{"^", "^", "m"}, {"", "^", "m"}},
      {{"^", keys::kEnter}, {"", keys::kEnter}},
      {{"^", keys::kBackspace, "e"}, {"", keys::kBackspace, "e"}},
      // No key yet: the "^" keeps waiting.
      {{"^", "", "", "e"}, {"", "", "", "\x82"}},
  };
  for (const Case& c : cases) {
    TwoKeyForms forms;
    std::vector<std::string> typed;
    for (const std::string& key : c.keys) typed.push_back(forms.Take(key));
    EXPECT_EQ(typed, c.typed) << c.keys.size();
  }
}

TEST(TextToCodeTest, TheGamesUsualCodeForEachCharacter) {
  const CodeTable built = BuildCodeToText();
  EXPECT_EQ(TextToCode(built, 'A'), 0x80);  // not the bold A, 0x60
  EXPECT_EQ(TextToCode(built, 'S'), 0x92);
  EXPECT_EQ(TextToCode(built, 'z'), 0xB9);
  EXPECT_EQ(TextToCode(built, ':'), 0x9C);  // not the small colon, 0x6D
  EXPECT_EQ(TextToCode(built, '.'), 0xE8);  // not the decimal point, 0xF2
  EXPECT_EQ(TextToCode(built, 'x'), 0xB7);  // not the multiplication sign, 0xF1
  EXPECT_EQ(TextToCode(built, '\''), 0xE0);
  EXPECT_EQ(TextToCode(built, '0'), 0xF6);
  EXPECT_EQ(TextToCode(built, '9'), 0xFF);
  EXPECT_EQ(TextToCode(built, '\x0B'), 0xEF);
  EXPECT_EQ(TextToCode(built, '\x0C'), 0xF5);
  EXPECT_EQ(TextToCode(built, '\x82'), 0xEA);  // e acute alone, not in POKe
  EXPECT_EQ(TextToCode(built, ' '), 0x4F);     // both blanks share the text; the lower wins
  EXPECT_EQ(TextToCode(built, '#'), 0x00);
  EXPECT_EQ(TextToCode(built, '\r'), 0x55);  // 0x51 has two characters and never matches
  EXPECT_EQ(TextToCode(built, '*'), 0x4E);
  EXPECT_EQ(TextToCode(built, '{'), std::nullopt);
  EXPECT_EQ(TextToCode(built, '\0'), std::nullopt);  // 0x50's empty text never matches
  // The bold letter when the usual code shows something else.
  CodeTable changed = built;
  changed[0x80] = "#";
  EXPECT_EQ(TextToCode(changed, 'A'), 0x60);
}

// Every key that types text, as each editor writes it: one code, the games'
// own, never a control or structure code (0x00 to 0x7E).
TEST(EncodeTextTest, EveryTypedCharacterWritesTheGamesCode) {
  const std::vector<std::pair<char, std::uint8_t>> typed{
      {'A', 0x80},    {'Z', 0x99},    {'a', 0xA0},    {'z', 0xB9},    {'0', 0xF6},
      {'1', 0xF7},    {'2', 0xF8},    {'3', 0xF9},    {'4', 0xFA},    {'5', 0xFB},
      {'6', 0xFC},    {'7', 0xFD},    {'8', 0xFE},    {'9', 0xFF},    {' ', 0x7F},
      {'.', 0xE8},    {',', 0xF4},    {'-', 0xE3},    {'!', 0xE7},    {'?', 0xE6},
      {'\'', 0xE0},   {'(', 0x9A},    {')', 0x9B},    {':', 0x9C},    {';', 0x9D},
      {'[', 0x9E},    {']', 0x9F},    {'/', 0xF3},    {'&', 0xE9},    {'\x82', 0xEA},
      {'\x0B', 0xEF}, {'\x0C', 0xF5}, {'\x9D', 0xF0}, {'\x8E', 0xC0}, {'\x99', 0xC1},
      {'\x9A', 0xC2}, {'\x84', 0xC3}, {'\x94', 0xC4}, {'\x81', 0xC5},
  };
  for (TextVariant variant : {TextVariant::kNames, TextVariant::kPokedex, TextVariant::kItems}) {
    const CodeTable table = Working(variant);
    for (const auto& [c, code] : typed) {
      EXPECT_EQ(EncodeText(table, variant, std::string(1, c)), Bytes{code})
          << int(variant) << " " << int(static_cast<unsigned char>(c));
    }
    int keys = 0;
    for (int k = 1; k < 256; ++k) {
      const std::string key(1, static_cast<char>(k));
      if (!IsTextKey(key)) continue;
      ++keys;
      const Bytes codes = EncodeText(table, variant, key);
      ASSERT_EQ(codes.size(), 1u) << k;
      EXPECT_GE(codes[0], 0x7F) << k;
    }
    EXPECT_EQ(keys, 87);  // 52 letters, 10 digits, 15 marks, e acute, the signs, yen, 6 umlauts
  }
}

struct EncodeCase {
  std::string text;
  Bytes names, pokedex, items;
};

TEST(EncodeTextTest, EveryVariantAsTabled) {
  const std::vector<EncodeCase> cases{
      {"AZaz", {0x80, 0x99, 0xA0, 0xB9}, {0x80, 0x99, 0xA0, 0xB9}, {0x80, 0x99, 0xA0, 0xB9}},
      {" ", {0x7F}, {0x7F}, {0x7F}},
      {".,-", {0xE8, 0xF4, 0xE3}, {0xE8, 0xF4, 0xE3}, {0xE8, 0xF4, 0xE3}},
      {"#", {0x7F}, {0x7F}, {0x00}},
      {"[]()", {0x9E, 0x9F, 0x9A, 0x9B}, {0x9E, 0x9F, 0x9A, 0x9B}, {0x9E, 0x9F, 0x9A, 0x9B}},
      {"\xE7{", {}, {}, {}},      // no code shows the tau or a brace
      {"*", {0x4E}, {0x4E}, {}},  // Items shows 0x4E as nothing, so "*" has no code
      {"\r\r", {0x55, 0x55}, {0x55, 0x55}, {0x55, 0x55}},
      {"9!'", {0xFF, 0xE7, 0xE0}, {0xFF, 0xE7, 0xE0}, {0xFF, 0xE7, 0xE0}},
      {"POK\x82", {0x8F, 0x8E, 0x8A, 0xEA}, {0x8F, 0x8E, 0x8A, 0xEA}, {0x8F, 0x8E, 0x8A, 0xEA}},
      {"", {}, {}, {}},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(EncodeText(Working(TextVariant::kNames), TextVariant::kNames, c.text), c.names)
        << c.text;
    EXPECT_EQ(EncodeText(Working(TextVariant::kPokedex), TextVariant::kPokedex, c.text), c.pokedex)
        << c.text;
    EXPECT_EQ(EncodeText(Working(TextVariant::kItems), TextVariant::kItems, c.text), c.items)
        << c.text;
  }
}

TEST(DecodeTextTest, KeepsTheByteOfEveryShownCharacter) {
  const DecodedText hello =
      DecodeText(BuildCodeToText(), Bytes{0x87, 0x84, 0x8B, 0x8B, 0x8E, 0x50, 0x50});
  EXPECT_EQ(hello.text, "HELLO");
  EXPECT_EQ(hello.source, (std::vector<std::size_t>{0, 1, 2, 3, 4}));

  const DecodedText mixed = DecodeText(BuildCodeToText(), Bytes{0x51, 0x50, 0x80, 0xF6, 0x55});
  EXPECT_EQ(mixed.text, "\r\rA0\r");
  EXPECT_EQ(mixed.source, (std::vector<std::size_t>{0, 0, 2, 3, 4}));

  const DecodedText letters = DecodeText(BuildCodeToText(), Bytes{0x54, 0xD4, 0xEF, 0x5D});
  EXPECT_EQ(letters.text, "POK\x82's\x0BTRAINER");
  EXPECT_EQ(letters.source, (std::vector<std::size_t>{0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3}));
}

// Edits as the name and item editors make them: the first `kept` characters of
// the old text, then typed ones.
Bytes EncodeKept(TextVariant variant, const Bytes& stored, std::size_t kept,
                 const std::string& typed, bool keep_silent = true) {
  CodeTable table = BuildCodeToText();
  if (variant == TextVariant::kItems) HideItemFill(table);
  const DecodedText old = DecodeText(table, stored);
  TakeAltBlankOutOfSearch(table, variant);
  const std::string text = old.text.substr(0, kept) + typed;
  std::vector<bool> untouched(text.size(), false);
  for (std::size_t i = 0; i < kept; ++i) untouched[i] = true;
  return EncodeEdited(table, variant, old, text, untouched, keep_silent);
}

TEST(EncodeEditedTest, UntouchedTextComesBackByteForByte) {
  const std::vector<Bytes> stored{
      {0x8D, 0x88, 0x83, 0x8E, 0x91, 0x80, 0x8D, 0xF5, 0x50, 0x50},  // female sign
      {0x85, 0x80, 0x91, 0xE0, 0x83, 0x50, 0x50, 0x50, 0x50, 0x50},  // apostrophe
      {0x8A, 0x8E, 0x50, 0x91, 0x80, 0x50, 0x50, 0x50, 0x50, 0x50},  // letters behind 0x50
      {0x80, 0x4F, 0x81, 0x51, 0x82, 0x55, 0xD4, 0xD5, 0xF6, 0xE7},  // 0x4F, line ends, digits
      {0x50, 0x50, 0x80, 0x50},
      {},
  };
  for (TextVariant variant : {TextVariant::kNames, TextVariant::kPokedex, TextVariant::kItems}) {
    for (const Bytes& bytes : stored) {
      const std::size_t shown = DecodeText(BuildCodeToText(), bytes).text.size();
      EXPECT_EQ(EncodeKept(variant, bytes, shown, ""), bytes) << int(variant);
    }
  }
}

TEST(EncodeEditedTest, CharactersAfterTheFirstChangeEncodeAsTyped) {
  const Bytes farfetch{0x85, 0x80, 0x91, 0xE0, 0x83, 0x50};
  // Keep "FAR'", drop "D", type "X": the apostrophe code stays.
  EXPECT_EQ(EncodeKept(TextVariant::kNames, farfetch, 4, "X"),
            (Bytes{0x85, 0x80, 0x91, 0xE0, 0x97}));
  // Keep "FAR", type a blank: a typed blank is 0x7F.
  EXPECT_EQ(EncodeKept(TextVariant::kItems, farfetch, 3, " "), (Bytes{0x85, 0x80, 0x91, 0x7F}));
  // A stored 0x4F blank stays 0x4F while untouched; retyped it becomes 0x7F.
  const Bytes alt{0x80, 0x4F, 0x81};
  EXPECT_EQ(EncodeKept(TextVariant::kNames, alt, 3, ""), alt);
  EXPECT_EQ(EncodeKept(TextVariant::kNames, alt, 1, " B"), (Bytes{0x80, 0x7F, 0x81}));
}

TEST(EncodeEditedTest, ACodeHalfRemovedEncodesWhatIsLeft) {
  // 0x51 shows two line ends; with one removed the other is typed text again.
  const Bytes stored{0x80, 0x51};
  EXPECT_EQ(EncodeKept(TextVariant::kNames, stored, 3, ""), stored);
  EXPECT_EQ(EncodeKept(TextVariant::kNames, stored, 2, ""), (Bytes{0x80, 0x55}));
}

TEST(EncodeEditedTest, SilentCodesStayOnlyBetweenUntouchedCharacters) {
  const Bytes stored{0x8A, 0x8E, 0x50, 0x91, 0x80, 0x50, 0x50};  // "KO" 0x50 "RA"
  EXPECT_EQ(EncodeKept(TextVariant::kNames, stored, 3, ""), (Bytes{0x8A, 0x8E, 0x50, 0x91}));
  EXPECT_EQ(EncodeKept(TextVariant::kNames, stored, 2, "X"), (Bytes{0x8A, 0x8E, 0x97}));
  EXPECT_EQ(EncodeKept(TextVariant::kNames, stored, 4, "", false), (Bytes{0x8A, 0x8E, 0x91, 0x80}));
}

TEST(EncodeEditedTest, OverwrittenCellsInTheMiddle) {
  CodeTable table = BuildCodeToText();
  const DecodedText old = DecodeText(table, Bytes{0xF6, 0x80, 0xF7});  // "0A1"
  TakeAltBlankOutOfSearch(table, TextVariant::kPokedex);
  EXPECT_EQ(EncodeEdited(table, TextVariant::kPokedex, old, "0b1", {true, false, true}),
            (Bytes{0xF6, 0xA1, 0xF7}));
  EXPECT_EQ(EncodeEdited(table, TextVariant::kPokedex, old, " A1", {false, true, true}),
            (Bytes{0x7F, 0x80, 0xF7}));
  // A character typed over one of a code's two characters: the other is
  // typed text again.
  const DecodedText its = DecodeText(table, Bytes{0x88, 0xB3, 0xD4});  // "It's"
  EXPECT_EQ(EncodeEdited(table, TextVariant::kPokedex, its, "It!s", {true, true, false, true}),
            (Bytes{0x88, 0xB3, 0xE7, 0xB2}));
}

TEST(CodeCountTest, ACodeShownAsSeveralCharactersCountsOnceWhileWhole) {
  const CodeTable table = BuildCodeToText();
  const DecodedText old = DecodeText(table, Bytes{0x54, 0x7F, 0x8E, 0x50, 0x50});  // "POKe O"
  auto count = [&](const std::string& text, std::size_t kept) {
    std::vector<bool> untouched(text.size(), false);
    for (std::size_t i = 0; i < kept && i < text.size(); ++i) untouched[i] = true;
    return CodeCount(old, text, untouched);
  };
  EXPECT_EQ(count("POK\x82 O", 6), 3u);
  EXPECT_EQ(count("POK\x82 OXY", 6), 5u);
  EXPECT_EQ(count("POK\x82", 4), 1u);
  EXPECT_EQ(count("POK", 3), 3u);  // what is left of the code is three letters
  EXPECT_EQ(count("POK\x82 O", 0), 6u);
  EXPECT_EQ(count("", 0), 0u);
}

}  // namespace
}  // namespace gsedit
