#include "rom/rom_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace gsedit {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

std::vector<std::uint8_t> Counting(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

class RomFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  std::vector<std::uint8_t> original = Counting(0x400);
  void SetUp() override { WriteFileBytes(path, original); }
};

TEST_F(RomFileTest, ReadsByOneBasedPosition) {
  RomFile rom;
  rom.Open(path);
  EXPECT_EQ(rom.size(), 0x400);
  EXPECT_EQ(rom.ReadBytes(309, 12),
            std::vector<std::uint8_t>(original.begin() + 0x134, original.begin() + 0x140));
  EXPECT_EQ(rom.ReadByte(1), original[0]);
  // Past the end reads as 0, also for a read that starts inside.
  EXPECT_EQ(rom.ReadBytes(0x400, 3), (std::vector<std::uint8_t>{original[0x3FF], 0, 0}));
  EXPECT_EQ(rom.ReadByte(2'000'000), 0);
}

TEST_F(RomFileTest, WritesGoIntoTheFileAtOnce) {
  RomFile rom;
  rom.Open(path);
  rom.WriteByte(1, 0xAB);
  EXPECT_EQ(rom.ReadByte(1), 0xAB);
  const std::vector<std::uint8_t> more{1, 2, 3};
  rom.WriteBytes(0x101, more);
  EXPECT_EQ(rom.ReadBytes(0x101, 3), more);

  // Already in the file before any sync or close.
  std::vector<std::uint8_t> expected = original;
  expected[0] = 0xAB;
  expected[0x100] = 1, expected[0x101] = 2, expected[0x102] = 3;
  EXPECT_EQ(ReadFileBytes(path), expected);
  rom.Sync();
  rom.Close();
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(RomFileTest, AWritePastTheEndGrowsTheFileWithZeros) {
  RomFile rom;
  rom.Open(path);
  rom.WriteByte(0x410, 0x5A);  // offset 0x40F
  EXPECT_EQ(rom.size(), 0x410);
  EXPECT_EQ(rom.ReadBytes(0x401, 16),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A}));
  rom.Close();
  std::vector<std::uint8_t> expected = original;
  expected.resize(0x40F, 0);
  expected.push_back(0x5A);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(RomFileTest, FailuresNameTheFileAndNeverCreateOne) {
  RomFile rom;
  const std::string missing = dir.File("missing.gbc");
  try {
    rom.Open(missing);
    FAIL() << "opened a missing file";
  } catch (const RomError& error) {
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(rom.is_open());
}

TEST_F(RomFileTest, ASecondOpenOfTheSameFileIsRefused) {
  RomFile first;
  first.Open(path);
  RomFile second;
  try {
    second.Open(path);
    FAIL() << "the lock let a second open through";
  } catch (const RomError& error) {
    EXPECT_EQ(std::string(error.what()), path + " is open in another gsedit");
  }
  EXPECT_FALSE(second.is_open());
  first.Close();
  second.Open(path);  // free again once closed
  EXPECT_TRUE(second.is_open());
}

TEST_F(RomFileTest, WritesIntoAFileOthersRemovedOrCutShortAreRefused) {
  {
    RomFile rom;
    rom.Open(path);
    std::filesystem::remove(path);
    EXPECT_THROW(rom.WriteByte(1, 1), RomError);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  WriteFileBytes(path, original);
  RomFile rom;
  rom.Open(path);
  std::filesystem::resize_file(path, 100);
  EXPECT_THROW(rom.WriteByte(0x300, 1), RomError);
  EXPECT_EQ(std::filesystem::file_size(path), 100u) << "a file of zeros grew behind the cut";
}

TEST(RomFile, AFailingWriteIsReportedNotSwallowed) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  RomFile rom;
  rom.Open("/dev/full");
  try {
    rom.WriteByte(1, 0);
    FAIL() << "a write to a full device reported success";
  } catch (const RomError& error) {
    EXPECT_NE(std::string(error.what()).find("/dev/full"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("No space left"), std::string::npos) << error.what();
  }
}

TEST(RomFile, ADirectoryIsNotARom) {
  TempDir dir;
  RomFile rom;
  EXPECT_THROW(rom.Open(dir.path()), RomError);
  EXPECT_FALSE(rom.is_open());
}

}  // namespace
}  // namespace gsedit
