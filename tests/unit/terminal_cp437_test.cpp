// The code page 437 glyphs the terminal shows, and the colours.

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <set>
#include <string>

#include "frontends/terminal/colours.h"
#include "frontends/terminal/cp437.h"

namespace gsedit::terminal {
namespace {

// Walks all 256 codes and gathers their glyphs in a set, so that two codes drawing the same glyph
// show up as a failed insert.
TEST(TerminalCp437, EveryCodeHasAPrintableGlyph) {
  // iswprint answers by the LC_CTYPE locale; under the start-up "C" locale it could reject glyphs
  // beyond ASCII, so nothing after this means much without UTF-8.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    // The second range is DEL and the C1 controls, which a terminal may obey instead of drawing.
    EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << "code " << code << " is a control";
    EXPECT_TRUE(std::iswprint(static_cast<wint_t>(g))) << "code " << code;
    // Codes 0 and 0xFF are both shown as a space, like 0x20, so these three would collide in the
    // set.
    if (code != 0 && code != 0x20 && code != 0xFF) {
      EXPECT_TRUE(seen.insert(g).second) << "code " << code << " shares its glyph";
    }
  }
  // Spot checks of the graphic forms and the upper half.
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');
  EXPECT_EQ(Cp437ToUnicode(0x07), U'\u2022');
  EXPECT_EQ(Cp437ToUnicode(0x0D), U'\u266A');
  EXPECT_EQ(Cp437ToUnicode(0x1A), U'\u2192');
  EXPECT_EQ(Cp437ToUnicode(0x1B), U'\u2190');
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode(0x82), U'\u00E9');
  EXPECT_EQ(Cp437ToUnicode(0xB0), U'\u2591');
  EXPECT_EQ(Cp437ToUnicode(0xDB), U'\u2588');
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U' ');
}

// The loop stops short of 0xFF because its glyph is a space, which can map back to one code only.
TEST(TerminalCp437, TypedCharactersRoundTrip) {
  for (int code = 0x20; code < 0xFF; ++code) {
    if (code == 0x7F) continue;  // the house glyph is not typed
    const char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(UnicodeToCp437(g), code) << "code " << code;
    std::string utf8;
    AppendUtf8(utf8, g);
    // The length must cover the whole sequence, since a reader steps on by it to find the next
    // character.
    const Utf8Step step = DecodeUtf8(utf8);
    EXPECT_EQ(step.code_point, g);
    EXPECT_EQ(step.length, utf8.size());
  }
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), std::nullopt);  // graphic forms are not typed
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\r'), std::nullopt);
  EXPECT_EQ(DecodeUtf8("\xc3").length, 0u);                             // incomplete
  // The two bytes carry the bits of 0x2F, a slash, which must be written as one byte.
  EXPECT_EQ(DecodeUtf8("\xc0\xaf").code_point, kReplacementCharacter);  // overlong
}

TEST(TerminalColours, PcColoursThroughEachPalette) {
  // 256 colours: the cube entries nearest the PC's, brown included.
  EXPECT_EQ(PcToTerminal(6, 256).number, 130);   // 0xAF5F00, brown
  // Cube entries count 16 + 36r + 6g + b with steps 0 to 5: 16 + 180 + 30 + 1 = 227.
  EXPECT_EQ(PcToTerminal(14, 256).number, 227);  // 0xFFFF5F, yellow
  EXPECT_EQ(PcToTerminal(0, 256).number, 16);
  EXPECT_EQ(PcToTerminal(15, 256).number, 231);
  // The two greys come from the grey ramp, 8 + 10 * (n - 232): 248 gives 168 for 170, and 240
  // gives 88 for 85.
  EXPECT_EQ(PcToTerminal(7, 256).number, 248);
  EXPECT_EQ(PcToTerminal(8, 256).number, 240);
  std::set<int> distinct;
  for (int c = 0; c < 16; ++c) distinct.insert(PcToTerminal(c, 256).number);
  EXPECT_EQ(distinct.size(), 16u);
  // 16 and 8 colours: ANSI order is red, green, blue; PC order blue, green, red.
  EXPECT_EQ(PcToTerminal(1, 16).number, 4);
  EXPECT_EQ(PcToTerminal(4, 16).number, 1);
  // Bright red is 8 + 4 on the PC and 8 + 1 in ANSI order; with 8 colours the 8 is dropped and
  // bold stands in for it.
  EXPECT_EQ(PcToTerminal(12, 16).number, 9);
  EXPECT_EQ(PcToTerminal(12, 8).number, 1);
  EXPECT_TRUE(PcToTerminal(12, 8).bold);
  EXPECT_FALSE(PcToTerminal(4, 8).bold);
}

TEST(TerminalColours, NoColorTurnsTheTextColoursOff) {
  EXPECT_EQ(TextColours(256, nullptr), 256);
  EXPECT_EQ(TextColours(256, ""), 256);  // empty: as if not set
  EXPECT_EQ(TextColours(256, "1"), 0);
  EXPECT_EQ(TextColours(8, "0"), 0);  // any value
  EXPECT_EQ(TextColours(0, nullptr), 0);
}

// Among these cases, reverse marks dark text on light grey and takes the place of underline, as
// red on light grey shows; otherwise underline marks a coloured foreground, and bold a bright one.
TEST(TerminalColours, WithoutColoursASelectionShowsByItsAttributes) {
  struct Case {
    const char* what;
    int fg, bg;
    Monochrome look;  // reverse, underline, bold
  };
  const Case cases[] = {
      {"Pokedex highlight, black on light grey", 0, 7, {true, false, false}},
      {"level-up selected entry, red on black", 4, 0, {false, true, false}},
      {"plain text, light grey on black", 7, 0, {false, false, false}},
      {"white on black", 15, 0, {false, false, true}},
      {"light blue on black", 9, 0, {false, true, true}},
      {"yellow on brown", 14, 6, {false, true, true}},
      {"black on black", 0, 0, {false, false, false}},
      {"light grey on blue", 7, 1, {false, false, false}},
      {"red on light grey", 4, 7, {true, false, false}},
      {"the terminal's own colours", kDefault, kDefault, {false, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(MonochromeCell(c.fg, c.bg), c.look) << c.what;
}

}  // namespace
}  // namespace gsedit::terminal
