// The canvas in each form the terminal shows it, decoded back to pixels.

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "frontends/terminal/canvas_render.h"
#include "frontends/terminal/colours.h"
#include "frontends/terminal/cp437.h"
#include "frontends/terminal/probe.h"
#include "support/null_host.h"

namespace gsedit::terminal {
namespace {

using gsedit::testing::NullHost;

CanvasPixels RandomPixels(unsigned seed) {
  std::mt19937 random(seed);
  CanvasPixels p;
  for (auto& c : p) c = static_cast<std::uint8_t>(random() % 16);
  return p;
}

std::uint8_t Pixel(const CanvasPixels& p, int x, int y) {
  return p[static_cast<std::size_t>(y * kCanvasWidth + x)];
}

// A decoded image: colour registers' RGB per pixel; -1 where nothing was set.
struct Image {
  int width = 0, height = 0;
  std::vector<int> pixels;  // 0xRRGGBB
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

int Packed(Rgb c) { return c.r << 16 | c.g << 8 | c.b; }

// Decodes one sixel image: the subset of DEC's format this program writes
// (raster attributes, RGB colour registers, repeats, $ and -).
Image DecodeSixel(const std::string& data) {
  Image image;
  EXPECT_EQ(data.rfind("\x1bP", 0), 0u);
  std::size_t i = data.find('q');
  EXPECT_NE(i, std::string::npos);
  ++i;
  auto number = [&] {
    int n = 0;
    while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i])))
      n = n * 10 + (data[i++] - '0');
    return n;
  };
  std::map<int, int> registers;
  int colour = 0, x = 0, band = 0;
  auto plot = [&](int bits, int count) {
    for (int k = 0; k < count; ++k, ++x) {
      for (int r = 0; r < 6; ++r) {
        if (!(bits >> r & 1)) continue;
        const int y = band + r;
        EXPECT_LT(y, image.height) << "pixel below the image";
        EXPECT_LT(x, image.width) << "pixel right of the image";
        if (y < image.height && x < image.width)
          image.pixels[static_cast<std::size_t>(y * image.width + x)] = registers[colour];
      }
    }
  };
  while (i < data.size()) {
    const char c = data[i];
    if (c == '\x1b') break;
    if (c == '"') {
      ++i;
      number(), ++i, number(), ++i;
      image.width = number();
      ++i;
      image.height = number();
      image.pixels.assign(static_cast<std::size_t>(image.width * image.height), -1);
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < data.size() && data[i] == ';') {
        ++i;
        EXPECT_EQ(number(), 2);  // RGB, in percent
        int rgb[3];
        for (int& v : rgb) ++i, v = (number() * 255 + 50) / 100;
        registers[colour] = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
      }
    } else if (c == '!') {
      ++i;
      const int count = number();
      plot(data[i++] - 63, count);
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, band += 6, ++i;
    } else if (c >= 63 && c <= 126) {
      plot(c - 63, 1), ++i;
    } else {
      ADD_FAILURE() << "unexpected byte " << int{c};
      ++i;
    }
  }
  return image;
}

std::vector<std::uint8_t> DecodeBase64(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      continue;
    acc = acc << 6 | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) out.push_back(static_cast<std::uint8_t>(acc >> (bits -= 8)));
  }
  return out;
}

// Decodes kitty graphics commands: the first one's keys and the joined data.
Image DecodeKitty(const std::string& data, std::map<std::string, std::string>& keys) {
  std::string payload;
  bool first = true, more = true;
  for (std::size_t at = 0; at < data.size();) {
    EXPECT_EQ(data.compare(at, 3, "\x1b_G"), 0);
    const std::size_t semi = data.find(';', at), end = data.find("\x1b\\", at);
    EXPECT_TRUE(semi < end && end != std::string::npos);
    const std::string control = data.substr(at + 3, semi - at - 3);
    std::map<std::string, std::string> these;
    for (std::size_t k = 0; k < control.size();) {
      const std::size_t comma = std::min(control.find(',', k), control.size());
      const std::string pair = control.substr(k, comma - k);
      these[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
      k = comma + 1;
    }
    if (first) keys = these;
    first = false;
    EXPECT_TRUE(more) << "data after the last chunk";
    more = these["m"] == "1";
    payload += data.substr(semi + 1, end - semi - 1);
    at = end + 2;
  }
  EXPECT_FALSE(more);
  Image image;
  image.width = std::stoi(keys["s"]);
  image.height = std::stoi(keys["v"]);
  const auto sent = DecodeBase64(payload);
  EXPECT_EQ(keys["f"], "24");
  EXPECT_EQ(keys["o"], "z");  // a zlib stream of the RGB bytes, S of them
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(std::stoul(keys["S"])));
  uLongf size = static_cast<uLongf>(rgb.size());
  EXPECT_EQ(uncompress(rgb.data(), &size, sent.data(), static_cast<uLong>(sent.size())), Z_OK);
  EXPECT_EQ(size, rgb.size());
  EXPECT_EQ(rgb.size(), static_cast<std::size_t>(image.width * image.height * 3));
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    image.pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return image;
}

TEST(TerminalCanvas, HalfBlocksHoldEveryPixel) {
  const CanvasPixels pixels = RandomPixels(1);
  const TermFrame frame = HalfBlockFrame(pixels, 100, 320);
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      const TermCell& cell = frame.at(y / 2, x);
      ASSERT_EQ(cell.glyph, kUpperHalfBlock);
      ASSERT_EQ(y % 2 == 0 ? cell.fg : cell.bg, Pixel(pixels, x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(HalfBlockScale(100, 320), 1);
  EXPECT_EQ(HalfBlockScale(99, 320), 2);
  EXPECT_EQ(HalfBlockScale(50, 160), 2);
  EXPECT_EQ(HalfBlockScale(25, 80), 4);
  EXPECT_EQ(HalfBlockScale(24, 80), 0);
}

TEST(TerminalCanvas, SixelDecodesToTheEnlargedPixels) {
  const CanvasPixels pixels = RandomPixels(2);
  struct Band {
    int scale, y0, y1;
  };
  for (const Band band : {Band{1, 0, 200}, Band{2, 34, 51}, Band{3, 590, 600}}) {
    const Image image = DecodeSixel(SixelImage(pixels, band.scale, band.y0, band.y1));
    ASSERT_EQ(image.width, 320 * band.scale);
    ASSERT_EQ(image.height, band.y1 - band.y0);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const Rgb want = kPcColours[Pixel(pixels, x / band.scale, (band.y0 + y) / band.scale)];
        const int got = image.at(x, y);
        ASSERT_GE(got, 0) << "pixel not set at " << x << "," << y;
        // Registers are in whole percent: within 2 of 255 of each channel.
        for (int shift : {16, 8, 0}) {
          ASSERT_NEAR(got >> shift & 255, Packed(want) >> shift & 255, 2) << x << "," << y;
        }
      }
    }
  }
}

TEST(TerminalCanvas, KittyImageDecodesToTheEnlargedPixels) {
  const CanvasPixels pixels = RandomPixels(3);
  std::map<std::string, std::string> keys;
  const std::string data = KittyImage(pixels, 2, 16, 48, 7);
  const Image image = DecodeKitty(data, keys);
  EXPECT_EQ(keys["a"], "T");
  EXPECT_EQ(keys["i"], "7");
  EXPECT_EQ(keys["C"], "1");  // the cursor stays
  EXPECT_EQ(keys["S"], "61440");
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 32);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      ASSERT_EQ(image.at(x, y), Packed(kPcColours[Pixel(pixels, x / 2, (16 + y) / 2)]))
          << x << "," << y;
    }
  }
}

// A band of the town map screen is mostly long runs of one colour: sent
// compressed, it takes a small part of its 61,440 RGB bytes.
TEST(TerminalCanvas, KittyImageOfPlainRowsIsSmall) {
  CanvasPixels pixels{};
  for (int x = 0; x < kCanvasWidth; ++x)
    pixels[static_cast<std::size_t>(20 * kCanvasWidth + x)] = 9;
  std::map<std::string, std::string> keys;
  const std::string data = KittyImage(pixels, 2, 16, 48, 1);
  EXPECT_LT(data.size(), 1024u);
  const Image image = DecodeKitty(data, keys);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 32);
  // Canvas row 20 is screen rows 40 and 41, the band's rows 24 and 25.
  EXPECT_EQ(image.at(0, 23), 0x000000);
  EXPECT_EQ(image.at(639, 24), 0x5555FF);  // light blue
  EXPECT_EQ(image.at(0, 25), 0x5555FF);
  EXPECT_EQ(image.at(0, 26), 0x000000);
}

// Text, a four-colour tile and the cursor frame, as the town map screen has.
TEST(TerminalCanvas, ReducedViewKeepsTextAndTheCursor) {
  NullHost host;
  Console console(host);
  console.EnterCanvasMode(0, 0);
  console.ClearScreen();
  console.MoveCursor(1, 35);
  console.PrintText("Tools");
  console.SetColor(9);
  console.MoveCursor(20, 1);
  console.PrintText("Use arrow keys to navigate");
  // A tile in cell (1, 1): rows of grey, white, dark grey, bright white.
  for (int y = 0; y < 8; ++y) {
    static constexpr int kRowColour[8] = {7, 7, 7, 7, 15, 15, 8, 8};
    for (int x = 0; x < 8; ++x) console.PlotPixel(x, y, kRowColour[y]);
  }
  // The cursor frame around cell (3, 2), on a white tile.
  for (int y = 8; y < 16; ++y) {
    for (int x = 16; x < 24; ++x) console.PlotPixel(x, y, 15);
  }
  console.DrawBox(16, 8, 23, 15, 4);
  const CanvasPixels pixels = ShownPixels(console.canvas());

  const TermFrame frame = ReducedFrame(pixels, 4, 26, 80);
  auto row_text = [&](int row) {  // one byte a cell; '#' for what is no ASCII
    std::string text;
    for (int c = 0; c < frame.cols; ++c) {
      const char32_t g = frame.at(row, c).glyph;
      text += g < 0x80 ? static_cast<char>(g) : '#';
    }
    return text;
  };
  EXPECT_EQ(row_text(0).substr(68, 5), "Tools");
  EXPECT_EQ(frame.at(0, 68).fg, 15);
  EXPECT_EQ(row_text(19).substr(0, 26), "Use arrow keys to navigate");
  EXPECT_EQ(frame.at(19, 0).fg, 9);
  // The tile shrunk to 2 x 2: upper blocks grey, lower ones the most
  // frequent colour of their rows (bright white and dark grey tie: first).
  EXPECT_EQ(frame.at(0, 0).glyph, kUpperHalfBlock);
  EXPECT_EQ(frame.at(0, 0).fg, 7);
  EXPECT_EQ(frame.at(0, 1).bg, 8);
  // The cursor keeps its colour on the whole shrunk cell.
  for (int c : {4, 5}) {
    EXPECT_EQ(frame.at(1, c).fg, 4);
    EXPECT_EQ(frame.at(1, c).bg, 4);
  }
  EXPECT_EQ(row_text(25).substr(0, std::string(kEnlargeHint).size()), kEnlargeHint);

  // Half size: cells of 4 x 2, the frame on the shrunk cell's edge.
  const TermFrame half = ReducedFrame(pixels, 2, 51, 160);
  EXPECT_EQ(half.at(2, 8).fg, 4);   // top edge
  EXPECT_EQ(half.at(2, 9).bg, 15);  // inside
  EXPECT_EQ(half.at(3, 11).bg, 4);  // bottom edge
  std::string tools;
  for (int c = 136; c < 141; ++c) AppendUtf8(tools, half.at(0, c).glyph);
  EXPECT_EQ(tools, "Tools");
  EXPECT_EQ(half.at(50, 0).glyph, U'E');  // the hint below the canvas
}

}  // namespace
}  // namespace gsedit::terminal

namespace gsedit::terminal {
namespace {

TEST(TerminalProbe, ReadsWhatTerminalsAnswer) {
  struct Case {
    const char* name;
    std::string answers;
    bool complete, kitty, sixel;
  };
  const Case cases[] = {
      {"tmux answers for the terminal", "\x1b[?1;2c", true, false, false},
      {"xterm as a VT340", "\x1b[?2;0;1000;1000S\x1b[4;600;800t\x1b[?63;1;2;4;6;9;15;16;22;28c",
       true, false, true},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;600;800t\x1b[?62;c", true, true, false},
      {"kitty graphics refused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", true, false, false},
      {"a 4 that is the class, not sixel", "\x1b[?4c", true, false, false},
      {"no answer yet", "", false, false, false},
      {"a key typed meanwhile", "a\x1b[?62;4c", true, false, true},
  };
  for (const Case& c : cases) {
    const ProbeAnswers got = ParseProbeAnswers(c.answers);
    EXPECT_EQ(got.complete, c.complete) << c.name;
    EXPECT_EQ(got.kitty, c.kitty) << c.name;
    EXPECT_EQ(got.sixel, c.sixel) << c.name;
  }
  const ProbeAnswers xterm = ParseProbeAnswers(cases[1].answers);
  EXPECT_EQ(xterm.text_width_px, 800);
  EXPECT_EQ(xterm.text_height_px, 600);
  EXPECT_EQ(xterm.sixel_max_width, 1000);
  EXPECT_EQ(xterm.sixel_max_height, 1000);
}

}  // namespace
}  // namespace gsedit::terminal
