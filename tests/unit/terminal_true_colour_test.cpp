// True colours on the canvas: an attribute given one is drawn in it by the
// sixel and kitty images, and as its palette colour by the half blocks.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "console/canvas.h"
#include "frontends/terminal/canvas_render.h"

namespace gsedit::terminal {
namespace {

// The kitty image's RGB bytes: the base64 payload of its chunks, inflated.
std::vector<std::uint8_t> KittyRgb(const std::string& data, std::size_t size) {
  std::string payload;
  for (std::size_t at = 0; (at = data.find(';', at)) != std::string::npos;) {
    const std::size_t end = data.find("\x1b\\", at);
    payload += data.substr(at + 1, end - at - 1);
    at = end;
  }
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> packed;
  unsigned bits = 0, count = 0;
  for (const char c : payload) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<unsigned>(kDigits.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      packed.push_back(static_cast<std::uint8_t>(bits >> count & 255));
    }
  }
  std::vector<std::uint8_t> rgb(size);
  uLongf length = static_cast<uLongf>(size);
  EXPECT_EQ(uncompress(rgb.data(), &length, packed.data(), static_cast<uLong>(packed.size())),
            Z_OK);
  return rgb;
}

TEST(TerminalTrueColour, ImagesShowItHalfBlocksThePaletteColour) {
  Canvas canvas;
  canvas.Setup(0, 0);
  canvas.Plot(0, 0, 3);
  canvas.Plot(1, 0, 5);
  canvas.Remap(3, 9);
  canvas.SetTrueColour(3, 0x123456);
  const CanvasPixels image = ImagePixels(canvas);
  EXPECT_EQ(image[0], 16 + 3);
  EXPECT_EQ(image[1], 5);
  EXPECT_EQ(ShownPixels(canvas)[0], 9);
  const ImageColours colours = ImageColoursOf(canvas);
  EXPECT_EQ(colours[19], (Rgb{0x12, 0x34, 0x56}));

  const std::vector<std::uint8_t> rgb = KittyRgb(KittyImage(image, 1, 0, 1, 1, colours), 320 * 3);
  ASSERT_EQ(rgb.size(), 960u);
  EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 9),
            (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xAA, 0x00, 0xAA, 0x00, 0x00, 0x00}));
  // Sixel: register 19 in whole percent, defined since a pixel uses it.
  const std::string sixel = SixelImage(image, 1, 0, 6, colours);
  EXPECT_NE(sixel.find("#19;2;7;20;34"), std::string::npos);
  EXPECT_EQ(SixelImage(ImagePixels(Canvas{}), 1, 0, 6).find("#19;"), std::string::npos);

  // Setup forgets them.
  canvas.Setup(0, 0);
  EXPECT_EQ(ImagePixels(canvas)[0], 3);
}

}  // namespace
}  // namespace gsedit::terminal
