// Build-time generator for the canvas font: reads an 8 x 8 PSF1 console font
// with a Unicode table and writes a C++ source holding one glyph per code page
// 437 code, so the console core carries the font compiled in and reads no file.
//
// Usage: canvas-font-gen FONT.psf OUTPUT.cpp

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/cp437.h"

namespace {

// Second choices where fonts commonly carry the glyph under another code
// point (the pointing triangles of 0x10 and 0x11).
const std::map<int, char32_t> kAlternates = {{0x10, 0x25B6}, {0x11, 0x25C0}};

constexpr int kGlyphHeight = 8;

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "canvas-font-gen: " << message << "\n";
  std::exit(1);
}

struct Psf {
  std::vector<std::array<std::uint8_t, kGlyphHeight>> glyphs;
  std::map<char32_t, std::size_t> glyph_of;  // first glyph that lists the code point
};

// PSF1: magic 36 04, mode, glyph height; 256 or 512 glyphs; then, when the
// mode says so, per glyph a list of 16-bit code points (0xFFFE starts a
// combining sequence, 0xFFFF ends the glyph's list).
Psf ReadPsf1(const std::vector<std::uint8_t>& data) {
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) Fail("not a PSF1 font");
  const int mode = data[2];
  if (data[3] != kGlyphHeight) Fail("glyphs are not 8 pixels high");
  if ((mode & 0x02) == 0) Fail("the font has no Unicode table");
  const std::size_t count = (mode & 0x01) ? 512 : 256;
  std::size_t at = 4;
  if (data.size() < at + count * kGlyphHeight) Fail("the font ends inside its glyphs");
  Psf psf;
  psf.glyphs.resize(count);
  for (auto& glyph : psf.glyphs) {
    for (auto& row : glyph) row = data[at++];
  }
  for (std::size_t g = 0; g < count; ++g) {
    bool sequence = false;
    for (;;) {
      if (at + 2 > data.size()) Fail("the Unicode table ends early");
      const char32_t value = data[at] | (data[at + 1] << 8);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE) sequence = true;
      if (!sequence) psf.glyph_of.emplace(value, g);
    }
  }
  return psf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: canvas-font-gen FONT.psf OUTPUT.cpp");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) Fail(std::string("cannot read ") + argv[1]);
  const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
  const Psf psf = ReadPsf1(data);

  std::array<std::array<std::uint8_t, kGlyphHeight>, 256> rows{};
  std::array<bool, 256> present{};
  present[0x00] = true;  // code 0 is a blank on the PC screen
  for (int code = 1; code < 256; ++code) {
    auto found = psf.glyph_of.find(gsedit::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    if (found == psf.glyph_of.end() && kAlternates.count(code)) {
      found = psf.glyph_of.find(kAlternates.at(code));
    }
    if (found == psf.glyph_of.end()) continue;
    rows[code] = psf.glyphs[found->second];
    present[code] = true;
  }

  std::ofstream out(argv[2]);
  out << "// Generated at build time from the system's 8 x 8 console font. Do not edit.\n"
      << "#include <cstdint>\n\nnamespace gsedit::generated {\n\n"
      << "extern const std::uint8_t kCanvasFontRows[256][8];\n"
      << "extern const bool kCanvasFontPresent[256];\n\n"
      << "const std::uint8_t kCanvasFontRows[256][8] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "    {";
    for (int y = 0; y < kGlyphHeight; ++y) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", rows[code][y]);
      out << hex << (y + 1 < kGlyphHeight ? ", " : "");
    }
    out << "},\n";
  }
  out << "};\n\nconst bool kCanvasFontPresent[256] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << (code % 16 == 0 ? "    " : " ") << (present[code] ? "true" : "false") << ","
        << (code % 16 == 15 ? "\n" : "");
  }
  out << "};\n\n}  // namespace gsedit::generated\n";
  if (!out) Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
