#pragma once
// The checksums a Game Boy image carries, as pure functions over its bytes:
// the header checksum, the global checksum, the block the Stadium games read
// at the end of the image, and the CRC-32 the patch formats use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gsedit {

// Header checksum: one byte over the header from the title to the version.
inline constexpr std::size_t kHeaderSumFirst = 0x134;
inline constexpr std::size_t kHeaderSumLast = 0x14C;
inline constexpr std::size_t kHeaderChecksumOffset = 0x14D;
// Global checksum: big-endian, the sum of every other byte of the image.
inline constexpr std::size_t kGlobalChecksumOffset = 0x14E;
// The smallest file that holds both.
inline constexpr std::size_t kHeaderEnd = 0x150;

// The Stadium block: "N64PS3", a big-endian CRC, then one big-endian sum per
// 8 KiB half-bank of the 2 MiB image; it ends where the image ends.
inline constexpr std::size_t kStadiumImageSize = 0x200000;
inline constexpr std::size_t kStadiumBlockOffset = 0x1FFDF8;
inline constexpr std::size_t kStadiumCrcOffset = kStadiumBlockOffset + 6;
inline constexpr std::size_t kStadiumSumsOffset = kStadiumBlockOffset + 8;
inline constexpr std::size_t kStadiumBlockSize = 520;
inline constexpr int kHalfBankCount = 256;
inline constexpr std::size_t kHalfBankSize = 0x2000;
inline constexpr std::array<std::uint8_t, 6> kStadiumMagic{'N', '6', '4', 'P', 'S', '3'};

using ImageBytes = std::span<const std::uint8_t>;

// The header checksum the bytes call for (the image holds at least 0x14D bytes).
std::uint8_t HeaderChecksum(ImageBytes image);
std::uint8_t StoredHeaderChecksum(ImageBytes image);
bool HeaderChecksumHolds(ImageBytes image);

// The global checksum the bytes call for: every byte but its own two.
std::uint16_t GlobalChecksum(ImageBytes image);
std::uint16_t StoredGlobalChecksum(ImageBytes image);
bool GlobalChecksumHolds(ImageBytes image);

struct StadiumBlock {
  std::uint16_t crc = 0;
  std::array<std::uint16_t, kHalfBankCount> sums{};
  bool operator==(const StadiumBlock&) const = default;
};

// Whether the image carries the block: 2 MiB with "N64PS3" at 0x1FFDF8.
bool HasStadiumBlock(ImageBytes image);
// The block the image calls for: the half-bank sums are taken with the
// global checksum as 0 and the block cleared to "N64PS3" and zeros, filled in
// one after another (the last half-bank counts the 255 sums before it); the
// CRC covers the 512 bytes of sums. Only for an image that HasStadiumBlock.
StadiumBlock ComputeStadiumBlock(ImageBytes image);
StadiumBlock StoredStadiumBlock(ImageBytes image);
bool StadiumBlockHolds(ImageBytes image);

// The Stadium CRC: initial value 0xFEFE, reflected polynomial 0xC387, no
// final inversion.
std::uint16_t StadiumCrc(std::span<const std::uint8_t> bytes);
// CRC-32 (reflected 0xEDB88320, initial and final inversion), as BPS uses it.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// Recomputes in place, in the order each depends on the ones before: the
// header checksum, the Stadium block where it is there, the global checksum.
// The image holds at least kHeaderEnd bytes.
void RecomputeChecksums(std::span<std::uint8_t> image);

}  // namespace gsedit
