/*
 * Computes the checks an image should carry from its bytes, reads the ones it does carry, and
 * compares or rewrites them. The checks feed one another: the header byte counts in the Stadium
 * sums and the global sum, and the Stadium block counts in the global sum, so rewriting must
 * follow that order. Fixed offsets are indexed without a length test, except behind the test for
 * the Stadium block, so callers must pass an image long enough.
 */
#include "rom/checksum.h"

#include <algorithm>

namespace gsedit {
namespace {

std::uint16_t ReadBigEndian(ImageBytes image, std::size_t offset) {
  return static_cast<std::uint16_t>(image[offset] << 8 | image[offset + 1]);
}

void WriteBigEndian(std::span<std::uint8_t> image, std::size_t offset, std::uint16_t value) {
  image[offset] = static_cast<std::uint8_t>(value >> 8);
  image[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Entry n is what eight shift steps make of the byte n, so the CRC can take a byte at a time. For
// n = 0x80 seven shifts leave 1, and the eighth gives 0xC387.
constexpr std::array<std::uint16_t, 256> StadiumCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned n = 0; n < 256; ++n) {
    unsigned c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xC387 : c >> 1;
    table[n] = static_cast<std::uint16_t>(c);
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> Crc32Table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr auto kStadiumCrcTable = StadiumCrcTable();
constexpr auto kCrc32Table = Crc32Table();

constexpr std::uint16_t kStadiumStart = 0xFEFE;  // the CRC's initial value and every sum's

}  // namespace

// Each of the 25 bytes takes itself and 1 more away, modulo 256: a header of zeros gives 0xE7.
std::uint8_t HeaderChecksum(ImageBytes image) {
  std::uint8_t x = 0;
  for (std::size_t i = kHeaderSumFirst; i <= kHeaderSumLast; ++i) {
    x = static_cast<std::uint8_t>(x - image[i] - 1);
  }
  return x;
}

std::uint8_t StoredHeaderChecksum(ImageBytes image) { return image[kHeaderChecksumOffset]; }

bool HeaderChecksumHolds(ImageBytes image) {
  return HeaderChecksum(image) == StoredHeaderChecksum(image);
}

std::uint16_t GlobalChecksum(ImageBytes image) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < image.size(); ++i) {
    if (i != kGlobalChecksumOffset && i != kGlobalChecksumOffset + 1) sum += image[i];
  }
  // The sum is kept modulo 65536; higher carries are dropped.
  return static_cast<std::uint16_t>(sum);
}

std::uint16_t StoredGlobalChecksum(ImageBytes image) {
  return ReadBigEndian(image, kGlobalChecksumOffset);
}

bool GlobalChecksumHolds(ImageBytes image) {
  return GlobalChecksum(image) == StoredGlobalChecksum(image);
}

bool HasStadiumBlock(ImageBytes image) {
  // The size is compared first, so the magic is never looked for past the end of a shorter image.
  return image.size() == kStadiumImageSize && std::equal(kStadiumMagic.begin(), kStadiumMagic.end(),
                                                         image.begin() + kStadiumBlockOffset);
}

StadiumBlock ComputeStadiumBlock(ImageBytes image) {
  StadiumBlock block;
  // Every half-bank but the last lies before the block; the last holds it,
  // with the sums before its own slot filled in and everything else of the
  // block after "N64PS3" still 0.
  for (int h = 0; h < kHalfBankCount; ++h) {
    const std::size_t first = static_cast<std::size_t>(h) * kHalfBankSize;
    std::size_t end = first + kHalfBankSize;
    // The last half-bank stops after the magic: the CRC and sums stored behind it count as 0, so
    // stale values there cannot affect the result.
    if (h == kHalfBankCount - 1) end = kStadiumBlockOffset + kStadiumMagic.size();
    unsigned sum = kStadiumStart;
    for (std::size_t i = first; i < end; ++i) {
      if (i != kGlobalChecksumOffset && i != kGlobalChecksumOffset + 1) sum += image[i];
    }
    if (h == kHalfBankCount - 1) {
      for (int earlier = 0; earlier < h; ++earlier) {
        // An earlier sum counts as the two bytes it is stored as: 0x1234 adds 0x12 + 0x34 = 0x46.
        sum += (block.sums[earlier] >> 8) + (block.sums[earlier] & 0xFF);
      }
    }
    block.sums[h] = static_cast<std::uint16_t>(sum);
  }
  // The CRC runs over the sums as they lie in the image, high byte first.
  std::array<std::uint8_t, kHalfBankCount * 2> sums{};
  for (int h = 0; h < kHalfBankCount; ++h) {
    sums[2 * h] = static_cast<std::uint8_t>(block.sums[h] >> 8);
    sums[2 * h + 1] = static_cast<std::uint8_t>(block.sums[h] & 0xFF);
  }
  block.crc = StadiumCrc(sums);
  return block;
}

StadiumBlock StoredStadiumBlock(ImageBytes image) {
  StadiumBlock block;
  block.crc = ReadBigEndian(image, kStadiumCrcOffset);
  for (int h = 0; h < kHalfBankCount; ++h) {
    block.sums[h] = ReadBigEndian(image, kStadiumSumsOffset + 2 * static_cast<std::size_t>(h));
  }
  return block;
}

bool StadiumBlockHolds(ImageBytes image) {
  return ComputeStadiumBlock(image) == StoredStadiumBlock(image);
}

std::uint16_t StadiumCrc(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = kStadiumStart;
  // The low byte of the CRC and the input byte pick the entry: from 0xFEFE, the byte 0xFE picks
  // entry 0, which is 0, and leaves 0x00FE.
  for (std::uint8_t b : bytes) crc = (crc >> 8) ^ kStadiumCrcTable[(crc ^ b) & 0xFF];
  return crc;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) crc = (crc >> 8) ^ kCrc32Table[(crc ^ b) & 0xFF];
  return crc ^ 0xFFFFFFFFu;
}

void RecomputeChecksums(std::span<std::uint8_t> image) {
  // First, because this byte lies in the first half-bank and counts in its sum.
  image[kHeaderChecksumOffset] = HeaderChecksum(image);
  if (HasStadiumBlock(image)) {
    const StadiumBlock block = ComputeStadiumBlock(image);
    WriteBigEndian(image, kStadiumCrcOffset, block.crc);
    for (int h = 0; h < kHalfBankCount; ++h) {
      WriteBigEndian(image, kStadiumSumsOffset + 2 * static_cast<std::size_t>(h), block.sums[h]);
    }
  }
  WriteBigEndian(image, kGlobalChecksumOffset, GlobalChecksum(image));
}

}  // namespace gsedit
