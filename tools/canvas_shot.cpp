// Draws the town map editor's screen as the program shows it and writes it as
// a PNG: canvas-shot OUTPUT.png [SCALE]
// The editor runs on the synthetic sample image (in a temporary file) with a
// few keys: a tile picked from Tools and placed on the map. The picture is the
// shown canvas page in the PC's colours, each pixel SCALE x SCALE (default 2).
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "editors/editors.h"
#include "frontends/terminal/colours.h"
#include "rom/rom_file.h"
#include "support/synthetic_rom.h"

namespace {

using gsedit::Console;

struct KeysUsedUp {};

// Feeds a fixed list of keys with an empty poll after each, then stops the run.
class ShotHost : public gsedit::Host {
 public:
  explicit ShotHost(std::deque<std::string> keys) : keys_(std::move(keys)) {}
  void Present(const Console&) override {}
  std::string NextKey() override {
    gap_ = !gap_;
    if (!gap_) return {};
    if (keys_.empty()) throw KeysUsedUp{};
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }
  double Now() override { return 0; }
  void Sleep(double) override {}

 private:
  std::deque<std::string> keys_;
  bool gap_ = false;
};

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
  Put32(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  Put32(png, Crc32(body));
}

// A zlib stream of stored (uncompressed) blocks: no compression library needed.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  return z;
}

// The shown page as a 4-bit palette PNG in the colours the palette maps to.
std::vector<std::uint8_t> CanvasPng(const gsedit::Canvas& canvas, int scale) {
  const int width = gsedit::kCanvasWidth * scale;
  const int height = gsedit::kCanvasHeight * scale;
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {4, 3, 0, 0, 0});  // 4 bits, palette, no interlace
  Chunk(png, "IHDR", header);
  std::vector<std::uint8_t> palette;
  for (const auto& c : gsedit::terminal::kPcColours) palette.insert(palette.end(), {c.r, c.g, c.b});
  Chunk(png, "PLTE", palette);
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; x += 2) {
      const int hi = canvas.ShownColour(x / scale, y / scale);
      const int lo = x + 1 < width ? canvas.ShownColour((x + 1) / scale, y / scale) : 0;
      raw.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
  }
  Chunk(png, "IDAT", StoredZlib(raw));
  Chunk(png, "IEND", {});
  return png;
}

std::deque<std::string> Script() {
  namespace keys = gsedit::keys;
  std::deque<std::string> k;
  auto add = [&](const std::string& key, int times) {
    k.insert(k.end(), static_cast<std::size_t>(times), key);
  };
  add(keys::kDown, 2);  // Tools (3, 3): tile 20
  add(keys::kRight, 2);
  add(keys::kSpace, 1);
  add(keys::kTab, 1);
  add(keys::kRight, 6);
  add(keys::kDown, 5);
  for (int i = 0; i < 4; ++i) {
    add(keys::kSpace, 1);
    add(keys::kRight, 1);
  }
  return k;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: canvas-shot OUTPUT.png [SCALE]\n");
    return 2;
  }
  const int scale = argc == 3 ? std::atoi(argv[2]) : 2;
  if (scale < 1 || scale > 8) {
    std::fprintf(stderr, "canvas-shot: SCALE is 1 to 8\n");
    return 2;
  }
  char name[] = "/tmp/canvas-shot-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) {
    std::perror("canvas-shot: mkstemp");
    return 1;
  }
  ::close(fd);
  const auto image = gsedit::fixture::BuildSyntheticRom();
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));

  ShotHost host(Script());
  Console console(host);
  int status = 0;
  {
    gsedit::RomFile rom;
    try {
      rom.Open(name);
      gsedit::RomLayout layout = gsedit::KnownLayout(gsedit::GameVersion::kGold);
      gsedit::Session session{console, rom, layout};
      gsedit::TownMapEditor(session);
      std::fprintf(stderr, "canvas-shot: the editor ended before its keys did\n");
      status = 1;
    } catch (const KeysUsedUp&) {
    } catch (const gsedit::RomError& e) {
      std::fprintf(stderr, "canvas-shot: %s\n", e.what());
      status = 1;
    }
  }
  ::unlink(name);
  if (status != 0) return status;

  const auto png = CanvasPng(console.canvas(), scale);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) {
    std::fprintf(stderr, "canvas-shot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
