#pragma once
// The games' compressed data (pictures and tile blocks): a run of commands,
// each a byte c, until 0xFF. The kind is c >> 5 and the count (c & 0x1F) + 1;
// kind 7 is the long form: the kind is then (c >> 2) & 7 and the count
// ((c & 3) << 8 | the next byte) + 1. Kind 0 copies `count` literal bytes, 1
// repeats one byte, 2 alternates two bytes, 3 writes zeros; 4, 5 and 6 copy
// earlier output from the place the next byte o gives: with o's top bit set,
// the current place minus (o & 0x7F) minus 1, else the start plus the 15-bit
// big-endian o and the byte after it. 4 copies forwards, 5 reverses the bits
// of each byte, 6 reads backwards; a long command of kind 7 copies as 4 does.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gsedit {

// The most output a stream may give: the games decompress a picture into a
// buffer of 128 tiles.
inline constexpr std::size_t kLzOutputLimit = 128 * 16;

struct LzResult {
  std::vector<std::uint8_t> bytes;  // the output, as far as it went
  long long end = 0;                // one past the last byte read (the 0xFF on success)
  std::string error;                // empty when the stream ended well
  bool ok() const { return error.empty(); }
};

// Decompresses the stream at `offset`. A stream that runs past the file,
// past `limit` bytes of output, or copies from where no output is yet, stops
// there with an error.
LzResult Decompress(std::span<const std::uint8_t> image, long long offset,
                    std::size_t limit = kLzOutputLimit);

}  // namespace gsedit
