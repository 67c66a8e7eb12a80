/*
 * Computes the SHA-1 digest of a byte span as lowercase hex. Sha1Hex passes the whole 64-byte
 * blocks to Compress straight from the input, then the padded rest from a stack buffer. Blocks
 * must go in order, since each call starts from the five-word state the last one left.
 */
#include "rom/sha1.h"

#include <array>
#include <bit>
#include <cstdio>

namespace gsedit {
namespace {

using State = std::array<std::uint32_t, 5>;

void Compress(State& h, const std::uint8_t* block) {
  std::array<std::uint32_t, 80> w{};
  for (int i = 0; i < 16; ++i) {
    // Shifts make the words big-endian whatever the host's byte order.
    w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
           std::uint32_t{block[4 * i + 2]} << 8 | block[4 * i + 3];
  }
  for (int i = 16; i < 80; ++i) w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f = 0, k = 0;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    const std::uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = t;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

}  // namespace

std::string Sha1Hex(std::span<const std::uint8_t> bytes) {
  State h{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) Compress(h, bytes.data() + at);
  // The last bytes, 0x80, zeros and the length in bits, in one or two blocks.
  std::array<std::uint8_t, 128> tail{};
  const std::size_t rest = bytes.size() - whole;
  for (std::size_t i = 0; i < rest; ++i) tail[i] = bytes[whole + i];
  tail[rest] = 0x80;
  // Padding takes at least 9 bytes, 0x80 and the 8-byte length: a rest of 55 makes 64 and fits one
  // block, 56 makes 65 and needs two.
  const std::size_t blocks = rest + 9 <= 64 ? 1 : 2;
  const unsigned long long bits = 8ULL * bytes.size();
  // The length's lowest byte goes last, at index 63 or 127.
  for (int i = 0; i < 8; ++i)
    tail[blocks * 64 - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  for (std::size_t b = 0; b < blocks; ++b) Compress(h, tail.data() + 64 * b);
  std::string hex;
  for (const std::uint32_t word : h) {
    // Eight digits and the ending null; zero padding keeps the digest at 40 characters.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", word);
    hex += text;
  }
  return hex;
}

}  // namespace gsedit
