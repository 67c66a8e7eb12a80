#pragma once
// A 2 MiB image small enough to work its checksums out by hand: zeros, the
// Gold header from 0x134 ("POKEMON_GLD" "AAUE" 0x80) and "N64PS3" at
// 0x1FFDF8, with every checksum stored valid.
//
// Header: 0 - (sum of 0x134..0x14C) - 25 = 0xFC. Half-bank 0 holds the header
// and 0xFC: 0xFEFE + 0x05E7 = 0x04E5. Half-banks 1 to 254 are zeros: 0xFEFE.
// Half-bank 255: 0xFEFE + "N64PS3" + the bytes of the 255 sums before it =
// 0xF97D. CRC of the 512 bytes of sums: 0x14D3. Global: 0x02C3.

#include <cstdint>
#include <cstring>
#include <vector>

namespace gsedit::testing {

inline constexpr std::uint8_t kExampleHeaderChecksum = 0xFC;
inline constexpr std::uint16_t kExampleGlobalChecksum = 0x02C3;
inline constexpr std::uint16_t kExampleStadiumCrc = 0x14D3;
inline constexpr std::uint16_t kExampleFirstSum = 0x04E5;
inline constexpr std::uint16_t kExampleZeroSum = 0xFEFE;
inline constexpr std::uint16_t kExampleLastSum = 0xF97D;

inline std::vector<std::uint8_t> ChecksumExample() {
  std::vector<std::uint8_t> image(0x200000, 0);
  std::memcpy(image.data() + 0x134, "POKEMON_GLDAAUE\x80", 16);
  std::memcpy(image.data() + 0x1FFDF8, "N64PS3", 6);
  const auto put16 = [&](std::size_t at, std::uint16_t v) {
    image[at] = static_cast<std::uint8_t>(v >> 8);
    image[at + 1] = static_cast<std::uint8_t>(v);
  };
  image[0x14D] = kExampleHeaderChecksum;
  put16(0x14E, kExampleGlobalChecksum);
  put16(0x1FFDFE, kExampleStadiumCrc);
  put16(0x1FFE00, kExampleFirstSum);
  for (std::size_t h = 1; h < 255; ++h) put16(0x1FFE00 + 2 * h, kExampleZeroSum);
  put16(0x1FFE00 + 2 * 255, kExampleLastSum);
  return image;
}

// The same for Crystal's header ("PM_CRYSTAL" 0x00 "BYTE" 0xC0) with the
// start of its "base" block at 0x1FFDE0 ("base" 0x01 0x00), which lies in
// the last half-bank. Header: 0xD5; half-bank 0: 0xFEFE + 0x0512 + 0xD5 =
// 0x04E5; half-bank 255: 0xFB19; CRC 0x3632; global 0x037E.
inline std::vector<std::uint8_t> CrystalChecksumExample() {
  std::vector<std::uint8_t> image = ChecksumExample();
  std::memcpy(image.data() + 0x134, "PM_CRYSTAL\0BYTE\xC0", 16);
  std::memcpy(image.data() + 0x1FFDE0, "base\x01\0", 6);
  image[0x14D] = 0xD5;
  image[0x14E] = 0x03;
  image[0x14F] = 0x7E;
  image[0x1FFDFE] = 0x36;
  image[0x1FFDFF] = 0x32;
  image[0x1FFFFE] = 0xFB;
  image[0x1FFFFF] = 0x19;
  return image;
}

}  // namespace gsedit::testing
