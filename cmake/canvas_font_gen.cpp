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

namespace {

// The Unicode code point of each code page 437 code: 0x01 to 0x1F and 0x7F
// are the PC's graphic forms, as the screen shows them.
constexpr std::array<char32_t, 256> kCodePage437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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
    auto found = psf.glyph_of.find(kCodePage437[code]);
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
