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

TEST(TextKeyTest, AcceptsLettersBlankAndThreeMarksOnly) {
  for (std::string key : {"A", "Z", "a", "z", "M", "q", " ", ".", ",", "-"}) {
    EXPECT_TRUE(IsTextKey(key)) << key;
  }
  const std::vector<std::string> refused{
      "0",    "9",    "!", "?",  "'",         "@",       "[",
      "{",    "`",    "#", "*",  "\r",        "\b",      "\t",
      "\x1b", "\x82", "",  "AB", keys::kLeft, keys::kUp, std::string(1, '\0')};
  for (const std::string& key : refused)
    EXPECT_FALSE(IsTextKey(key)) << int(key.empty() ? -1 : key[0]);
}

TEST(TextToCodeTest, LowestCodeWithExactlyThatText) {
  const CodeTable built = BuildCodeToText();
  EXPECT_EQ(TextToCode(built, 'A'), 0x80);
  EXPECT_EQ(TextToCode(built, 'z'), 0xB9);
  EXPECT_EQ(TextToCode(built, ' '), 0x4F);  // both blanks share the text; the lower wins
  EXPECT_EQ(TextToCode(built, '#'), 0x00);
  EXPECT_EQ(TextToCode(built, '\r'), 0x55);  // 0x51 has two characters and never matches
  EXPECT_EQ(TextToCode(built, '*'), 0x4E);
  EXPECT_EQ(TextToCode(built, '0'), std::nullopt);
  EXPECT_EQ(TextToCode(built, '\0'), std::nullopt);  // 0x50's empty text never matches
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
      {"\xE7[{", {0x54, 0x9A, 0xBA}, {0x54, 0x9A, 0xBA}, {0x54, 0x9A, 0xBA}},
      {"*", {0x4E}, {0x4E}, {}},  // Items shows 0x4E as nothing, so "*" has no code
      {"\r\r", {0x55, 0x55}, {0x55, 0x55}, {0x55, 0x55}},
      {"9!'", {}, {}, {}},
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
  EXPECT_EQ(mixed.text, "\r\rA#\r");
  EXPECT_EQ(mixed.source, (std::vector<std::size_t>{0, 0, 2, 3, 4}));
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
  // Keep "FAR#", drop "D", type "X": the apostrophe code stays.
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
  const DecodedText old = DecodeText(table, Bytes{0xF6, 0x80, 0xF7});  // "#A#"
  TakeAltBlankOutOfSearch(table, TextVariant::kPokedex);
  EXPECT_EQ(EncodeEdited(table, TextVariant::kPokedex, old, "#b#", {true, false, true}),
            (Bytes{0xF6, 0xA1, 0xF7}));
  EXPECT_EQ(EncodeEdited(table, TextVariant::kPokedex, old, "#A#", {false, true, true}),
            (Bytes{0x7F, 0x80, 0xF7}));
}

}  // namespace
}  // namespace gsedit
