#include "rom/checksum.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "support/checksum_example.h"

namespace gsedit::testing {
namespace {

std::vector<std::uint8_t> Ascii(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Checksum, CrcCheckValues) {
  EXPECT_EQ(Crc32(Ascii("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32(Ascii("")), 0u);
  EXPECT_EQ(Crc32(Ascii("a")), 0xE8B7BE43u);
  EXPECT_EQ(StadiumCrc(Ascii("123456789")), 0x6E3B);
  EXPECT_EQ(StadiumCrc(Ascii("")), 0xFEFE);
}

TEST(Checksum, WorkedExampleHoldsAndEachEditBreaksWhatCoversIt) {
  const std::vector<std::uint8_t> image = ChecksumExample();
  EXPECT_EQ(HeaderChecksum(image), 0xFC);
  EXPECT_EQ(GlobalChecksum(image), 0x02C3);
  ASSERT_TRUE(HasStadiumBlock(image));
  const StadiumBlock block = ComputeStadiumBlock(image);
  EXPECT_EQ(block.crc, 0x14D3);
  EXPECT_EQ(block.sums[0], 0x04E5);
  EXPECT_EQ(block.sums[1], 0xFEFE);
  EXPECT_EQ(block.sums[254], 0xFEFE);
  EXPECT_EQ(block.sums[255], 0xF97D);
  EXPECT_TRUE(HeaderChecksumHolds(image));
  EXPECT_TRUE(GlobalChecksumHolds(image));
  EXPECT_TRUE(StadiumBlockHolds(image));

  struct Case {
    std::size_t offset;
    std::uint8_t value;
    bool header, stadium, global;
  };
  for (const Case& c : {
           Case{0x4000, 0x12, true, false, false},    // half-bank 2
           Case{0x13E, 'X', false, false, false},     // the title: every sum over it too
           Case{0x14D, 0x00, false, false, false},    // the header checksum itself
           Case{0x14E, 0x00, true, true, false},      // outside every sum but its own
           Case{0x1FFDFE, 0x00, true, false, false},  // the CRC: counted by the global sum only
           Case{0x1FFE00 + 2 * 255, 0, true, false, false},  // a stored sum
       }) {
    std::vector<std::uint8_t> edited = image;
    edited[c.offset] = c.value;
    EXPECT_EQ(HeaderChecksumHolds(edited), c.header) << std::hex << c.offset;
    EXPECT_EQ(StadiumBlockHolds(edited), c.stadium) << std::hex << c.offset;
    EXPECT_EQ(GlobalChecksumHolds(edited), c.global) << std::hex << c.offset;
  }
}

TEST(Checksum, RecomputeGivesTheWorkedValuesAfterAnEdit) {
  // Worked the same way as the example: 0x12 at 0x4000 adds 0x12 to
  // half-bank 2 (0xFF10), the last sum counts it twice over its two bytes
  // (0xF890), the CRC of the sums is 0x4646, the global checksum 0x019F.
  std::vector<std::uint8_t> image = ChecksumExample();
  image[0x4000] = 0x12;
  RecomputeChecksums(image);
  EXPECT_EQ(image[0x14D], 0xFC);
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 0x14E, image.begin() + 0x150),
            (std::vector<std::uint8_t>{0x01, 0x9F}));
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 0x1FFDFE, image.begin() + 0x1FFE06),
            (std::vector<std::uint8_t>{0x46, 0x46, 0x04, 0xE5, 0xFE, 0xFE, 0xFF, 0x10}));
  EXPECT_EQ(std::vector<std::uint8_t>(image.end() - 2, image.end()),
            (std::vector<std::uint8_t>{0xF8, 0x90}));
}

TEST(Checksum, NoStadiumBlockWithoutItsMagicOrAtAnotherSize) {
  std::vector<std::uint8_t> image = ChecksumExample();
  image[0x1FFDF8] = 'n';
  EXPECT_FALSE(HasStadiumBlock(image));
  image = ChecksumExample();
  image.push_back(0);
  EXPECT_FALSE(HasStadiumBlock(image));
  // Without the block only the header and global checksums are touched.
  std::vector<std::uint8_t> small(0x150, 0);
  RecomputeChecksums(small);
  EXPECT_EQ(small[0x14D], 0xE7);  // 0 - 25
  EXPECT_EQ(small[0x14E], 0x00);
  EXPECT_EQ(small[0x14F], 0xE7);
}

}  // namespace
}  // namespace gsedit::testing
