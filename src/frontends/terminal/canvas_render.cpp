#include "frontends/terminal/canvas_render.h"

#include <zlib.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frontends/terminal/colours.h"
#include "frontends/terminal/cp437.h"

namespace gsedit::terminal {
namespace {

constexpr int kCell = 8;  // pixels a canvas text cell is wide and high

std::uint8_t At(const CanvasPixels& p, int x, int y) {
  return p[static_cast<std::size_t>(y * kCanvasWidth + x)];
}

// A glyph of the canvas font by its pixel rows (top row first, leftmost
// pixel in the top bit), for telling text cells from tiles.
const std::unordered_map<std::uint64_t, std::uint8_t>& GlyphsByShape() {
  static const auto table = [] {
    std::unordered_map<std::uint64_t, std::uint8_t> t;
    const Font8x8& font = CanvasFont();
    auto add = [&](int code) {
      if (!font.present[code]) return;
      std::uint64_t key = 0;
      for (int y = 0; y < 8; ++y) key = key << 8 | font.rows[code][y];
      t.emplace(key, static_cast<std::uint8_t>(code));
    };
    // Printable ASCII wins where two codes share a shape.
    for (int code = 0x20; code < 0x7F; ++code) add(code);
    for (int code = 1; code < 256; ++code) add(code);
    return t;
  }();
  return table;
}

struct CellText {
  bool is_text = false;
  std::uint8_t glyph = ' ';
  std::uint8_t fg = 0, bg = 0;
};

// Whether the 8 x 8 cell at (column, row) of the text grid shows a glyph of
// the font in two colours (or one colour: a blank).
CellText ReadCell(const CanvasPixels& p, int column, int row) {
  const int x0 = column * kCell, y0 = row * kCell;
  const std::uint8_t a = At(p, x0, y0);
  int b = -1;
  std::uint64_t shape = 0;  // bits where the pixel is not colour a
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      const std::uint8_t c = At(p, x0 + x, y0 + y);
      shape <<= 1;
      if (c == a) continue;
      if (b < 0) b = c;
      if (c != b) return {};
      shape |= 1;
    }
  }
  if (b < 0) return {true, ' ', a, a};
  const auto& glyphs = GlyphsByShape();
  if (auto it = glyphs.find(shape); it != glyphs.end())
    return {true, it->second, static_cast<std::uint8_t>(b), a};
  if (auto it = glyphs.find(~shape); it != glyphs.end())
    return {true, it->second, a, static_cast<std::uint8_t>(b)};
  return {};
}

// The colour of a scale x scale block of a tile cell shrunk: a one-pixel
// frame around the whole cell (the cursor, in a colour found nowhere inside)
// stays on the shrunk cell's edge; elsewhere the most frequent colour.
std::uint8_t BlockColour(const CanvasPixels& p, int cell_x, int cell_y, int bx, int by, int scale,
                         int frame_colour) {
  const int last = kCell / scale - 1;
  if (frame_colour >= 0 && (bx == 0 || by == 0 || bx == last || by == last)) {
    return static_cast<std::uint8_t>(frame_colour);
  }
  int counts[16] = {};
  for (int y = 0; y < scale; ++y) {
    for (int x = 0; x < scale; ++x)
      ++counts[At(p, cell_x + bx * scale + x, cell_y + by * scale + y) & 15];
  }
  return static_cast<std::uint8_t>(std::max_element(counts, counts + 16) - counts);
}

// The colour of a one-pixel frame around the cell, or -1 when there is none.
int FrameColour(const CanvasPixels& p, int x0, int y0) {
  const std::uint8_t c = At(p, x0, y0);
  for (int i = 0; i < kCell; ++i) {
    if (At(p, x0 + i, y0) != c || At(p, x0 + i, y0 + kCell - 1) != c || At(p, x0, y0 + i) != c ||
        At(p, x0 + kCell - 1, y0 + i) != c) {
      return -1;
    }
  }
  for (int y = 1; y < kCell - 1; ++y) {
    for (int x = 1; x < kCell - 1; ++x) {
      if (At(p, x0 + x, y0 + y) == c) return -1;
    }
  }
  return c;
}

void AppendBase64(std::string& out, const std::uint8_t* data, std::size_t length) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < length; i += 3) {
    const std::uint32_t n = std::uint32_t{data[i]} << 16 |
                            (i + 1 < length ? std::uint32_t{data[i + 1]} << 8 : 0) |
                            (i + 2 < length ? data[i + 2] : 0);
    out += kDigits[n >> 18 & 63];
    out += kDigits[n >> 12 & 63];
    out += i + 1 < length ? kDigits[n >> 6 & 63] : '=';
    out += i + 2 < length ? kDigits[n & 63] : '=';
  }
}

// The zlib stream (RFC 1950) of the data, as the kitty protocol's o=z takes
// it; empty when zlib fails (out of memory). zlib's default level 6: on the
// town map's bands it sends half the bytes of level 1 for about 1.5 ms more
// per key, which a terminal over a network gains back.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  constexpr int kLevel = 6;
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), kLevel) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace

CanvasPixels ShownPixels(const Canvas& canvas) {
  CanvasPixels pixels;
  const CanvasPage& page = canvas.shown();
  const auto& palette = canvas.palette();
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = palette[page[i] & 15];
  return pixels;
}

CanvasPixels ImagePixels(const Canvas& canvas) {
  CanvasPixels pixels;
  const CanvasPage& page = canvas.shown();
  const auto& palette = canvas.palette();
  const auto& exact = canvas.true_colours();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const int a = page[i] & 15;
    pixels[i] = static_cast<std::uint8_t>(exact[a] >= 0 ? 16 + a : palette[a]);
  }
  return pixels;
}

const ImageColours& PcImageColours() {
  static const ImageColours colours = [] {
    ImageColours c{};
    for (int i = 0; i < 16; ++i) c[i] = kPcColours[i];
    return c;
  }();
  return colours;
}

ImageColours ImageColoursOf(const Canvas& canvas) {
  ImageColours colours = PcImageColours();
  for (int a = 0; a < 16; ++a) {
    const int rgb = canvas.true_colours()[a];
    if (rgb >= 0) {
      colours[16 + a] = {static_cast<std::uint8_t>(rgb >> 16 & 255),
                         static_cast<std::uint8_t>(rgb >> 8 & 255),
                         static_cast<std::uint8_t>(rgb & 255)};
    }
  }
  return colours;
}

int HalfBlockScale(int rows, int cols) {
  for (int scale : {1, 2, 4}) {
    if (cols >= kCanvasWidth / scale && rows >= kCanvasHeight / 2 / scale) return scale;
  }
  return 0;
}

TermFrame HalfBlockFrame(const CanvasPixels& pixels, int rows, int cols) {
  TermFrame frame(rows, cols);
  for (int r = 0; r < kCanvasHeight / 2 && r < rows; ++r) {
    for (int x = 0; x < kCanvasWidth && x < cols; ++x) {
      frame.at(r, x) =
          TermCell{kUpperHalfBlock, At(pixels, x, 2 * r), At(pixels, x, 2 * r + 1), false};
    }
  }
  return frame;
}

TermFrame ReducedFrame(const CanvasPixels& pixels, int scale, int rows, int cols) {
  TermFrame frame(rows, cols);
  const int cell_cols = kCell / scale;      // terminal columns per canvas cell
  const int cell_rows = kCell / 2 / scale;  // terminal rows per canvas cell
  auto put = [&](int r, int c, const TermCell& cell) {
    if (r >= 0 && r < rows && c >= 0 && c < cols) frame.at(r, c) = cell;
  };
  for (int row = 0; row < kCanvasTextRows; ++row) {
    CellText cells[kCanvasTextCols];
    for (int col = 0; col < kCanvasTextCols; ++col) cells[col] = ReadCell(pixels, col, row);
    for (int col = 0; col < kCanvasTextCols; ++col) {
      const int top = row * cell_rows, left = col * cell_cols;
      const CellText& t = cells[col];
      if (t.is_text) {
        for (int r = 0; r < cell_rows; ++r) {
          for (int c = 0; c < cell_cols; ++c)
            put(top + r, left + c, TermCell{U' ', t.bg, t.bg, false});
        }
        continue;
      }
      const int frame_colour = FrameColour(pixels, col * kCell, row * kCell);
      for (int r = 0; r < cell_rows; ++r) {
        for (int c = 0; c < cell_cols; ++c) {
          const std::uint8_t upper =
              BlockColour(pixels, col * kCell, row * kCell, c, 2 * r, scale, frame_colour);
          const std::uint8_t lower =
              BlockColour(pixels, col * kCell, row * kCell, c, 2 * r + 1, scale, frame_colour);
          put(top + r, left + c, TermCell{kUpperHalfBlock, upper, lower, false});
        }
      }
    }
    // Text: each phrase (text cells with at most single blanks between
    // glyphs) is packed from the column where it starts, so it stays
    // readable in the narrower cells.
    for (int col = 0; col < kCanvasTextCols;) {
      if (!cells[col].is_text || cells[col].glyph == ' ') {
        ++col;
        continue;
      }
      int end = col;  // one past the phrase's last glyph
      for (int i = col; i < kCanvasTextCols && cells[i].is_text; ++i) {
        if (cells[i].glyph != ' ') {
          end = i + 1;
        } else if (i + 1 >= kCanvasTextCols || !cells[i + 1].is_text || cells[i + 1].glyph == ' ') {
          break;
        }
      }
      for (int i = col; i < end; ++i) {
        const CellText& t = cells[i];
        put(row * cell_rows, col * cell_cols + (i - col),
            TermCell{Cp437ToUnicode(t.glyph), t.fg, t.bg, false});
      }
      col = end;
    }
  }
  const int hint_row = std::min(kCanvasTextRows * cell_rows, rows - 1);
  for (int c = 0; c < cols; ++c) frame.at(hint_row, c) = TermCell{};
  frame.Write(hint_row, 0, kEnlargeHint, kDefaultColour, kDefaultColour);
  return frame;
}

std::string SixelImage(const CanvasPixels& pixels, int scale, int y0, int y1,
                       const ImageColours& colours) {
  constexpr int kColours = 32;
  const int width = kCanvasWidth * scale;
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(y1 - y0);
  // The 16 colours' registers always; a true colour's where a pixel has it.
  bool any[kColours] = {};
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) any[At(pixels, x, y / scale) & 31] = true;
  }
  for (int c = 0; c < kColours; ++c) {
    if (c >= 16 && !any[c]) continue;
    const Rgb rgb = colours[c];
    auto percent = [](int v) { return std::to_string((v * 100 + 127) / 255); };
    out += "#" + std::to_string(c) + ";2;" + percent(rgb.r) + ";" + percent(rgb.g) + ";" +
           percent(rgb.b);
  }
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(width));
  for (int band = y0; band < y1; band += 6) {
    bool used[kColours] = {};
    for (int y = band; y < band + 6 && y < y1; ++y) {
      for (int x = 0; x < kCanvasWidth; ++x) used[At(pixels, x, y / scale) & 31] = true;
    }
    bool first_colour = true;
    for (int c = 0; c < kColours; ++c) {
      if (!used[c]) continue;
      std::fill(bits.begin(), bits.end(), 0);
      for (int y = band; y < band + 6 && y < y1; ++y) {
        for (int x = 0; x < width; ++x) {
          if (At(pixels, x / scale, y / scale) == c)
            bits[static_cast<std::size_t>(x)] |= 1 << (y - band);
        }
      }
      if (!first_colour) out += '$';
      first_colour = false;
      out += "#" + std::to_string(c);
      for (int x = 0; x < width;) {
        int run = 1;
        while (x + run < width &&
               bits[static_cast<std::size_t>(x + run)] == bits[static_cast<std::size_t>(x)])
          ++run;
        const char sixel = static_cast<char>(63 + bits[static_cast<std::size_t>(x)]);
        if (run > 3) {
          out += "!" + std::to_string(run) + sixel;
        } else {
          out.append(static_cast<std::size_t>(run), sixel);
        }
        x += run;
      }
    }
    if (band + 6 < y1) out += '-';
  }
  return out + "\x1b\\";
}

std::string KittyImage(const CanvasPixels& pixels, int scale, int y0, int y1, int image_id,
                       const ImageColours& colours) {
  const int width = kCanvasWidth * scale, height = y1 - y0;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(width * height * 3));
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colours[At(pixels, x / scale, y / scale) & 31];
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  const std::vector<std::uint8_t> packed = Deflate(rgb);
  const bool compressed = !packed.empty();
  std::string payload;
  if (compressed) {
    AppendBase64(payload, packed.data(), packed.size());
  } else {
    AppendBase64(payload, rgb.data(), rgb.size());
  }
  std::string out;
  constexpr std::size_t kChunk = 4096;
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
    const bool more = at + kChunk < payload.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=24,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
             (compressed ? ",o=z,S=" + std::to_string(rgb.size()) : std::string()) +
             ",i=" + std::to_string(image_id) + ",q=2,C=1,";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, std::min(kChunk, payload.size() - std::min(at, payload.size())));
    out += "\x1b\\";
    if (payload.empty()) break;
  }
  return out;
}

}  // namespace gsedit::terminal
