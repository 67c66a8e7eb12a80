// The games' compressed data: every command kind, the long form, both copy
// sources, and streams that go wrong, each stopped with an error.

#include "rom/lz.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/synthetic_pictures.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Case {
  const char* what;
  Bytes stream;
  Bytes output;
};

TEST(Lz, EveryCommandKind) {
  const std::vector<Case> cases = {
      {"literal", {0x02, 0x11, 0x22, 0x33, 0xFF}, {0x11, 0x22, 0x33}},
      {"repeat", {0x23, 0xAB, 0xFF}, {0xAB, 0xAB, 0xAB, 0xAB}},
      {"alternate", {0x44, 0x12, 0x34, 0xFF}, {0x12, 0x34, 0x12, 0x34, 0x12}},
      {"zeros", {0x01, 0x09, 0x09, 0x62, 0xFF}, {0x09, 0x09, 0x00, 0x00, 0x00}},
      // Copy from 2 back (0x81), reading what it writes.
      {"copy, relative",
       {0x01, 0x01, 0x02, 0x83, 0x81, 0xFF},
       {0x01, 0x02, 0x01, 0x02, 0x01, 0x02}},
      {"copy, from the start",
       {0x02, 0x05, 0x06, 0x07, 0x81, 0x00, 0x01, 0xFF},
       {0x05, 0x06, 0x07, 0x06, 0x07}},
      {"bit-reversed copy", {0x01, 0x80, 0x03, 0xA1, 0x81, 0xFF}, {0x80, 0x03, 0x01, 0xC0}},
      {"backwards copy",
       {0x02, 0x01, 0x02, 0x03, 0xC2, 0x00, 0x02, 0xFF},
       {0x01, 0x02, 0x03, 0x03, 0x02, 0x01}},
      {"backwards copy, relative",
       {0x02, 0x01, 0x02, 0x03, 0xC1, 0x80, 0xFF},
       {0x01, 0x02, 0x03, 0x03, 0x02}},
      // 111 001 00, 0x23: 36 bytes of 0x5A.
      {"long form", {0xE4, 0x23, 0x5A, 0xFF}, Bytes(36, 0x5A)},
      // 111 011 01 0x00: 257 zeros.
      {"long form, ten-bit count", {0xED, 0x00, 0xFF}, Bytes(257, 0x00)},
      // The long form's kind 7 copies as kind 4 does.
      {"long form of kind 7",
       {0x01, 0x0A, 0x0B, 0xFC, 0x02, 0x81, 0xFF},
       {0x0A, 0x0B, 0x0A, 0x0B, 0x0A}},
      {"nothing", {0xFF}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LzResult result = Decompress(c.stream, 0);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.bytes, c.output);
    EXPECT_EQ(result.end, static_cast<long long>(c.stream.size()) - 1);
  }
}

TEST(Lz, DamagedStreamsStopWithAnError) {
  struct Bad {
    const char* what;
    Bytes stream;
    std::string error;
  };
  const std::vector<Bad> cases = {
      {"cut short in a literal run", {0x05, 0x01, 0x02}, "runs past the end of the file"},
      {"no end byte", {0x23, 0x01}, "runs past the end of the file"},
      {"cut short in its copy source", {0x00, 0x01, 0x83}, "runs past the end of the file"},
      {"copies from before the start",
       {0x00, 0x01, 0x83, 0x85, 0xFF},
       "copies from before the start of its output"},
      {"reads backwards past the start",
       {0x00, 0x01, 0xC3, 0x80, 0xFF},
       "copies from before the start of its output"},
      {"copies from output not yet written",
       {0x00, 0x01, 0x83, 0x00, 0x05, 0xFF},
       "copies from output not yet written"},
      // A copy that reads what it writes, 1024 bytes at a time, over and over.
      {"loops past the buffer",
       {0x00, 0x01, 0xF3, 0xFF, 0x80, 0xF3, 0xFF, 0x80, 0xF3, 0xFF, 0x80},
       "gives more bytes than a picture holds"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    const LzResult result = Decompress(c.stream, 0);
    EXPECT_EQ(result.error, c.error);
  }
  // Past the file's end from the start, and from an offset outside it.
  EXPECT_EQ(Decompress(Bytes{}, 0).error, "runs past the end of the file");
  EXPECT_EQ(Decompress(Bytes{0xFF}, 5).error, "runs past the end of the file");
  EXPECT_EQ(Decompress(Bytes{0xFF}, -1).error, "runs past the end of the file");
}

TEST(Lz, TheTestsCompressorRoundTrips) {
  Bytes data;
  for (int i = 0; i < 300; ++i)
    data.push_back(static_cast<std::uint8_t>(i * i % 7 == 0 ? 0 : i % 5));
  data.insert(data.end(), 100, 0);
  std::array<bool, 8> kinds{};
  const Bytes stream = fixture::CompressLz(data, &kinds);
  const LzResult result = Decompress(stream, 0);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.bytes, data);
  EXPECT_TRUE(kinds[3] && kinds[7]);  // the zeros, in the long form
}

}  // namespace
}  // namespace gsedit
