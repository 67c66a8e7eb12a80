#include "rom/rom_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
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

// The file system stamps changes by a coarse clock: a change by another
// program is told apart from this program's last read or write once a tick
// has passed.
void NextTimestampTick() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

class RomFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string path = dir.File("rom.gbc");
  std::vector<std::uint8_t> original = Counting(0x400);
  void SetUp() override { WriteFileBytes(path, original); }
};

TEST_F(RomFileTest, ReadsByOffset) {
  RomFile rom;
  rom.Open(path);
  EXPECT_EQ(rom.size(), 0x400);
  EXPECT_EQ(rom.ReadAt(308, 12),
            std::vector<std::uint8_t>(original.begin() + 0x134, original.begin() + 0x140));
  EXPECT_EQ(rom.ByteAt(0), original[0]);
  // Past the end reads as 0, also for a read that starts inside.
  EXPECT_EQ(rom.ReadAt(0x3FF, 3), (std::vector<std::uint8_t>{original[0x3FF], 0, 0}));
  EXPECT_EQ(rom.ByteAt(2'000'000), 0);
}

TEST_F(RomFileTest, WritesGoIntoTheFileAtOnce) {
  RomFile rom;
  rom.Open(path);
  rom.WriteByteAt(0, 0xAB);
  EXPECT_EQ(rom.ByteAt(0), 0xAB);
  const std::vector<std::uint8_t> more{1, 2, 3};
  rom.WriteAt(0x100, more);
  EXPECT_EQ(rom.ReadAt(0x100, 3), more);

  // Already in the file before any sync or close.
  std::vector<std::uint8_t> expected = original;
  expected[0] = 0xAB;
  expected[0x100] = 1, expected[0x101] = 2, expected[0x102] = 3;
  EXPECT_EQ(ReadFileBytes(path), expected);
  rom.Sync();
  rom.Close();
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(RomFileTest, AWriteThatReachesPastTheEndIsRefusedAndTheFileNeverGrows) {
  struct Case {
    long long offset;
    std::vector<std::uint8_t> bytes;
    std::string says;
  };
  const std::vector<Case> cases = {
      {0x40F,
       {0x5A},
       ": the write to 0x00040F-0x00040F reaches past the end of the file (1024 bytes); "
       "nothing was written"},
      // Starts inside: not even the part inside goes in.
      {0x3FE,
       {1, 2, 3, 4},
       ": the write to 0x0003FE-0x000401 reaches past the end of the file (1024 bytes); "
       "nothing was written"},
  };
  RomFile rom;
  rom.Open(path);
  for (const Case& c : cases) {
    try {
      rom.WriteAt(c.offset, c.bytes);
      ADD_FAILURE() << "wrote past the end at " << c.offset;
    } catch (const RomError& error) {
      EXPECT_EQ(std::string(error.what()), path + c.says);
    }
  }
  EXPECT_EQ(rom.size(), 0x400);
  EXPECT_EQ(rom.ReadAt(0x3FE, 2), (std::vector<std::uint8_t>{original[0x3FE], original[0x3FF]}));
  rom.Close();
  EXPECT_EQ(ReadFileBytes(path), original);
}

TEST_F(RomFileTest, FailuresNameTheFileAndNeverCreateOne) {
  // name -> as the message shows it: an escape, a newline and an invalid
  // UTF-8 byte become "?", valid UTF-8 stays.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"missing.gbc", "missing.gbc"},
      {"a\x1B[2J\nb\xFF\xC3\xA9.gbc", "a?[2J?b?\xC3\xA9.gbc"},
  };
  for (const auto& [name, shown] : cases) {
    RomFile rom;
    const std::string missing = dir.File(name);
    try {
      rom.Open(missing);
      FAIL() << "opened a missing file";
    } catch (const RomError& error) {
      EXPECT_NE(std::string(error.what()).find(dir.File(shown) + ": "), std::string::npos)
          << error.what();
      EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(rom.is_open());
  }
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

TEST_F(RomFileTest, WritesIntoAFileOthersRemovedReplacedOrCutShortAreRefused) {
  {
    RomFile rom;
    rom.Open(path);
    std::filesystem::remove(path);
    EXPECT_THROW(rom.WriteByteAt(0, 1), RomError);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  {
    // A second name (a hard link) keeps the open file alive when another
    // program renames a new file over the first: the write would go into the
    // file behind the second name, the one under the first never gets it.
    WriteFileBytes(path, original);
    const std::string other = dir.File("other.gbc");
    std::filesystem::create_hard_link(path, other);
    RomFile rom;
    rom.Open(path);
    std::vector<std::uint8_t> renamed = original;
    renamed[0] = 0xEE;
    WriteFileBytes(dir.File("new.gbc"), renamed);
    std::filesystem::rename(dir.File("new.gbc"), path);
    try {
      rom.WriteByteAt(1, 0x11);
      ADD_FAILURE() << "wrote into the file that lost its name";
    } catch (const RomError& error) {
      EXPECT_EQ(std::string(error.what()),
                path + ": another program put another file under this name; nothing was written");
    }
    EXPECT_EQ(ReadFileBytes(other), original);
    EXPECT_EQ(ReadFileBytes(path), renamed);
    std::filesystem::remove(other);
  }
  WriteFileBytes(path, original);
  RomFile rom;
  rom.Open(path);
  std::filesystem::resize_file(path, 100);
  EXPECT_THROW(rom.WriteByteAt(0x2FF, 1), RomError);
  EXPECT_EQ(std::filesystem::file_size(path), 100u) << "a file of zeros grew behind the cut";
}

TEST_F(RomFileTest, AFailingWriteIsReportedNotSwallowedAndLeavesTheOldBytes) {
  // The file size limit (SIGXFSZ ignored) stops writes at 0x200 with EFBIG,
  // inside the file too: a write behind it fails at its first call; one
  // across it puts the bytes before 0x200 and fails on the rest, so those
  // must go back.
  struct Case {
    long long offset;
    std::string says;
  };
  const std::vector<Case> cases = {
      {0x300, ": cannot write: File too large; nothing was written"},
      {0x1F0, ": cannot write: File too large; the old bytes were written back"},
  };
  for (const Case& c : cases) {
    RomFile rom;
    rom.Open(path);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit limit = old_limit;
    limit.rlim_cur = 0x200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string what;
    try {
      rom.WriteAt(c.offset, std::vector<std::uint8_t>(0x20, 0xEE));
    } catch (const RomError& error) {
      what = error.what();
    }
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(what, path + c.says);
    EXPECT_EQ(rom.ByteAt(c.offset), original[static_cast<std::size_t>(c.offset)]);
    rom.Close();
    EXPECT_EQ(ReadFileBytes(path), original) << std::hex << c.offset;
  }
}

TEST(RomFile, OnlyRegularFilesOpen) {
  for (const char* device : {"/dev/full", "/dev/null", "/dev/zero"}) {
    RomFile rom;
    try {
      rom.Open(device);
      ADD_FAILURE() << device << " opened";
    } catch (const RomError& error) {
      EXPECT_EQ(std::string(error.what()), std::string(device) + ": not a regular file");
    }
    EXPECT_FALSE(rom.is_open());
  }
}

TEST_F(RomFileTest, AWriteSendsOnlyTheDifferingSpanAndKeepsOthersChangesAroundIt) {
  RomFile rom;
  rom.Open(path);
  // Another program changes bytes 0x10 and 0x30 (same size).
  std::vector<std::uint8_t> outside = original;
  outside[0x10] = 0xAA;
  outside[0x30] = 0xBB;
  WriteFileBytes(path, outside);
  // 0x20..0x2F rewritten from memory, only 0x24 and 0x26 different.
  std::vector<std::uint8_t> block(original.begin() + 0x20, original.begin() + 0x30);
  block[4] = 0x01;
  block[6] = 0x02;
  rom.WriteAt(0x20, block);
  std::vector<std::uint8_t> expected = outside;
  expected[0x24] = 0x01;
  expected[0x26] = 0x02;
  EXPECT_EQ(ReadFileBytes(path), expected);
  // Nothing different, nothing checked or written: 0x10 stays as the other
  // program left it.
  rom.WriteAt(0x10, std::vector<std::uint8_t>{original[0x10]});
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(RomFileTest, AWriteOverBytesAnotherProgramChangedIsRefusedWhole) {
  RomFile rom;
  rom.Open(path);
  std::vector<std::uint8_t> outside = original;
  outside[0x25] = 0xAA;  // between the two bytes the write changes
  WriteFileBytes(path, outside);
  std::vector<std::uint8_t> block(original.begin() + 0x20, original.begin() + 0x30);
  block[4] = 0x01;
  block[6] = 0x02;
  try {
    rom.WriteAt(0x20, block);
    ADD_FAILURE() << "wrote over another program's change";
  } catch (const RomError& error) {
    EXPECT_NE(std::string(error.what()).find("rom.gbc: the file was changed by another program"),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(ReadFileBytes(path), outside);
}

TEST_F(RomFileTest, AReadOnlyFileRefusesEveryWriteAndSharesItsLock) {
  RomFile reader;
  reader.Open(path, RomAccess::kReadOnly);
  EXPECT_TRUE(reader.read_only());
  // Even a write of the bytes already there: no call reaches the file.
  for (const int value : {0xAB, static_cast<int>(original[0])}) {
    EXPECT_THROW(reader.WriteByteAt(0, value), ReadOnlyError);
  }
  EXPECT_EQ(reader.ByteAt(0), original[0]);
  RomFile second_reader;
  second_reader.Open(path, RomAccess::kReadOnly);  // readers share the file
  RomFile writer;
  EXPECT_THROW(writer.Open(path), RomError);
  // Read again after another program replaced it: still read-only.
  std::vector<std::uint8_t> outside = original;
  outside[5] = 0x99;
  WriteFileBytes(dir.File("new.gbc"), outside);
  ASSERT_EQ(std::rename(dir.File("new.gbc").c_str(), path.c_str()), 0);
  EXPECT_TRUE(reader.RefreshIfChanged());
  EXPECT_EQ(reader.ByteAt(5), 0x99);
  EXPECT_THROW(reader.WriteByteAt(5, 0), ReadOnlyError);
  reader.Sync();
  reader.Close();
  second_reader.Close();
  EXPECT_EQ(ReadFileBytes(path), outside);
}

TEST_F(RomFileTest, ARefreshReadsWhatAnotherProgramWroteOrPutUnderTheName) {
  RomFile rom;
  rom.Open(path);
  EXPECT_FALSE(rom.RefreshIfChanged());
  rom.WriteByteAt(0, 0x55);  // its own write is no change by others
  EXPECT_FALSE(rom.RefreshIfChanged());

  std::vector<std::uint8_t> outside = ReadFileBytes(path);
  outside[0x200] = 0xAA;
  NextTimestampTick();
  WriteFileBytes(path, outside);
  EXPECT_TRUE(rom.RefreshIfChanged());
  EXPECT_EQ(rom.ByteAt(0x200), 0xAA);

  // Changed by another program, then written here before the refresh: still
  // read again.
  outside[0x300] = 0xBB;
  NextTimestampTick();
  WriteFileBytes(path, outside);
  rom.WriteByteAt(1, 0x66);
  EXPECT_TRUE(rom.RefreshIfChanged());
  EXPECT_EQ(rom.ByteAt(0x300), 0xBB);

  // Saved by another program as a new file renamed over the old one.
  outside = ReadFileBytes(path);
  outside[0x3FF] = 0xCC;
  WriteFileBytes(dir.File("new.gbc"), outside);
  ASSERT_EQ(std::rename(dir.File("new.gbc").c_str(), path.c_str()), 0);
  EXPECT_TRUE(rom.RefreshIfChanged());
  EXPECT_EQ(rom.ByteAt(0x3FF), 0xCC);
  rom.WriteByteAt(2, 0x77);
  outside[2] = 0x77;
  EXPECT_EQ(ReadFileBytes(path), outside);
}

TEST(RomFile, ADirectoryIsNotARom) {
  TempDir dir;
  RomFile rom;
  EXPECT_THROW(rom.Open(dir.path()), RomError);
  EXPECT_FALSE(rom.is_open());
}

}  // namespace
}  // namespace gsedit
