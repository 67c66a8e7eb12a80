// The ROM file failing under the program: it cannot be opened for writing, it
// is open in another gsedit, another program removes or truncates it while it
// is open, a write or a flush to the disk fails. Each time the program must
// stop with a report that names the file and the reason, write nothing it was
// not asked to, and never say "done" for a write that failed.
//
// Write failures are injected at the system call: this test program defines
// its own pwrite and fsync, which the ROM file layer (linked into it
// statically) calls; unarmed they pass straight to the kernel.

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "flow/program.h"
#include "support/scenario.h"
#include "support/scripted_host.h"
#include "support/synthetic_rom.h"

namespace {

// The injected fault: writes touching [first, last] (0-based offsets) or
// syncs fail with `error` while armed.
struct Fault {
  bool armed = false;
  bool on_sync = false;
  long long first = 0;
  long long last = -1;
  int error = ENOSPC;
  int hits = 0;    // failed calls
  int writes = 0;  // calls seen, failed or not
};
Fault g_fault;

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  ++g_fault.writes;
  if (g_fault.armed && !g_fault.on_sync && count > 0 && offset <= g_fault.last &&
      offset + static_cast<long long>(count) - 1 >= g_fault.first) {
    ++g_fault.hits;
    errno = g_fault.error;
    return -1;
  }
  return static_cast<ssize_t>(syscall(SYS_pwrite64, fd, buffer, count, offset));
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

extern "C" int fsync(int fd) {
  if (g_fault.armed && g_fault.on_sync) {
    ++g_fault.hits;
    errno = g_fault.error;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) { return fsync(fd); }

namespace gsedit::testing {
namespace {

using namespace gsedit::keys;

std::vector<std::string> Typed(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// The whole screen as text, rows joined by newlines.
std::string ScreenText(const Snapshot& s) {
  std::string text;
  for (int row = 1; row <= kTextRows; ++row) text += s.Trimmed(row) + "\n";
  return text;
}

bool SaysDone(const std::string& screen) {
  return screen.find("done") != std::string::npos ||
         screen.find("has been changed") != std::string::npos;
}

// A run of the program whose host calls `action` just before it hands over
// the key with the given index (0-based): another program at work meanwhile.
struct ActingHost : ScriptedHost {
  int action_at = -1;
  std::function<void()> action;
  int handed = 0;
  std::string NextKey() override {
    std::string key = ScriptedHost::NextKey();
    if (!key.empty() && handed++ == action_at && action) action();
    return key;
  }
};

struct Outcome {
  int status = -1;  // -1: the script ran out with the program still running
  std::string message;
  std::string screen;
};

Outcome RunOn(const std::string& path, const std::vector<std::string>& keys, int action_at = -1,
              std::function<void()> action = {}) {
  ActingHost host;
  for (const std::string& key : keys) host.Key(key);
  host.set_poll_limit(100'000);
  host.action_at = action_at;
  host.action = std::move(action);
  Console console{host};
  Outcome out;
  try {
    out.status = RunProgram(console, ProgramOptions{path});
  } catch (const ProgramExit& exit) {
    out.status = exit.status;
    out.message = exit.message;
  } catch (const ScriptEnded&) {
  }
  out.screen = ScreenText(Capture(console));
  return out;
}

std::vector<std::uint8_t> GoldImage() { return fixture::BuildSyntheticRom(); }

// Keys that save through each path of the program, from the main menu.
struct SavePath {
  const char* name;
  long long first;  // the bytes its write touches (0-based)
  long long last;
  std::vector<std::string> keys;
};

const std::vector<SavePath>& SavePaths() {
  static const std::vector<SavePath> paths{
      {"credit patch", 0xE4000, 0xE41CB, {"Q"}},
      {"name", 0x1B0B74, 0x1B0B7D, Join({{"1"}, Typed("1"), {kEnter, "Y"}, Typed("AB"),
                                         {kEnter, "Y", kSpace, "Q"}})},
      {"Pokedex entry", 0x1A0000, 0x1AFFFF,
       Join({{"2"}, Typed("1"), {kEnter, "A", kEnter, "Y", kEnter, "Q"}})},
      {"item name", 0x1B0000, 0x1B0010, {"3", kSpace, kBackspace, "A", kEnter, "Y", "Q"}},
      {"starters", 0x1800F6, 0x180174,
       Join({{"4", "Y"}, Typed("1"), {kEnter}, Typed("2"), {kEnter}, Typed("3"), {kEnter, "Y", "Q"}})},
      {"level-up attacks", 0x429B5, 0x43E57, {"5", kDown, kRight, kEsc, "Q"}},
      {"town map", 0x91F52, 0x920BA, {"6", kTab, kSpace, kEsc, "Q"}},
      // A save writes only what changed: Pokemon 1's level 16 becomes 5.
      {"evolutions", 0x429B3, 0x43E57,
       Join({{"7", kEnter, kEnter, kEnter}, Typed("5"), {kEnter, kEsc, "Q"}})},
  };
  return paths;
}

class FileFaultsTest : public ::testing::Test {
 protected:
  void TearDown() override { g_fault = Fault{}; }
};

// ---- Opening ------------------------------------------------------------------

// Whether the read-write open failed with a report that names the file and
// gives the system's reason, having written nothing.
void ExpectOpenRefused(const Outcome& out, const std::string& name, const std::string& reason) {
  EXPECT_NE(out.status, kExitOk);
  EXPECT_NE(out.status, -1) << "the program went on with a file it cannot write:\n" << out.screen;
  const std::string report = out.message + "\n" + out.screen;
  EXPECT_NE(report.find(name), std::string::npos) << "the report does not name the file:\n" << report;
  EXPECT_NE(report.find(reason), std::string::npos) << "the report does not say why:\n" << report;
}

TEST_F(FileFaultsTest, FileThatCanBeReadButNotWrittenIsRefusedWithItsReason) {
  // Root may write any file, so the run drops to an unprivileged user in a
  // child process; for any other user the file mode alone is enough.
  Scenario s(GoldImage(), "readonly.gbc");
  ASSERT_EQ(chmod(s.dir().path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(s.path().c_str(), 0444), 0);
  const std::vector<std::uint8_t> before = s.Bytes();
  EXPECT_EXIT(
      {
        if (geteuid() == 0) {
          if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
            std::fprintf(stderr, "cannot drop root\n");
            std::_Exit(2);
          }
        }
        const Outcome out = RunOn(s.path(), {"Y", kSpace, "Q"});
        const std::string report = out.message + "\n" + out.screen;
        const bool ok = out.status != kExitOk && out.status != -1 &&
                        report.find("readonly.gbc") != std::string::npos &&
                        report.find("Permission denied") != std::string::npos;
        std::fprintf(stderr, "status %d, report:\n%s\n", out.status, report.c_str());
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(s.Bytes(), before);
}

TEST_F(FileFaultsTest, FolderGivenAsTheFileIsRefusedWithItsReason) {
  // The read-only test open of a folder succeeds; opening it for writing cannot.
  TempDir dir;
  const std::string folder = dir.File("folder.gbc");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const Outcome out = RunOn(folder, {"Y", kSpace, "Q"});
  ExpectOpenRefused(out, "folder.gbc", std::strerror(EISDIR));
}

TEST_F(FileFaultsTest, FileFarTooLargeForAnImageIsRefusedWithItsReason) {
  // A wrong pick in the selector (a disk image, a video): 1 TiB, sparse. The
  // program's positions end at 2 GiB, so it cannot be edited; it must be
  // refused, not read into memory (which fails or exhausts it).
  TempDir dir;
  const std::string path = dir.File("disk.img");
  {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{1} << 40), 0);
    close(fd);
  }
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  // In a child: a failing allocation of that size ends the process.
  EXPECT_EXIT(
      {
        const Outcome out = RunOn(path, {"Y", kSpace, "Q"});
        const std::string report = out.message + "\n" + out.screen;
        const bool ok = out.status == kExitFailure && report.find("disk.img") != std::string::npos &&
                        report.find("too large") != std::string::npos;
        std::fprintf(stderr, "status %d, report:\n%s\n", out.status, report.c_str());
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "the file was written";
}

TEST_F(FileFaultsTest, NamedPipeGivenAsTheFileEndsWithItsReasonAndNeverHangs) {
  // No writer will ever come: an open or a read that waits for one would
  // hang the program.
  TempDir dir;
  const std::string fifo = dir.File("pipe.gbc");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const Outcome out = RunOn(fifo, {"Y", kSpace, "4", "Y", "1", kEnter, "Q"});
  EXPECT_NE(out.status, kExitOk);
  EXPECT_NE(out.status, -1) << "the program went on with a pipe as its image:\n" << out.screen;
  const std::string report = out.message + "\n" + out.screen;
  EXPECT_NE(report.find("pipe.gbc"), std::string::npos) << report;
}

TEST_F(FileFaultsTest, SecondGseditOnTheSameFileIsRefused) {
  Scenario s(GoldImage());
  // The first gsedit holds its lock through its own open of the file.
  const int first = open(s.path().c_str(), O_RDWR);
  ASSERT_GE(first, 0);
  ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
  const Outcome out = RunOn(s.path(), {"Q"});
  EXPECT_NE(out.status, kExitOk);
  EXPECT_NE(out.status, -1) << out.screen;
  const std::string report = out.message + "\n" + out.screen;
  EXPECT_NE(report.find("rom.gbc"), std::string::npos) << report;
  EXPECT_NE(report.find("another gsedit"), std::string::npos) << report;
  EXPECT_EQ(s.Bytes(), s.original()) << "the second gsedit wrote into the file";
  close(first);

  // Once the first one is gone, the file opens again.
  const Outcome again = RunOn(s.path(), {"Q"});
  EXPECT_EQ(again.status, kExitOk) << again.message;
}

// ---- Failing writes -------------------------------------------------------------

TEST_F(FileFaultsTest, FullDeviceAsTheFileStopsAtTheFirstWriteWithItsReason) {
  // /dev/full reads as zeros (an unknown title) and refuses every write.
  const Outcome out = RunOn("/dev/full", {"Y", kSpace, "4", "Y", "1", kEnter, "Q"});
  EXPECT_NE(out.status, kExitOk);
  EXPECT_NE(out.status, -1) << "the program went on after a failed write:\n" << out.screen;
  const std::string report = out.message + "\n" + out.screen;
  EXPECT_NE(report.find("/dev/full"), std::string::npos) << report;
  EXPECT_NE(report.find(std::strerror(ENOSPC)), std::string::npos) << report;
  EXPECT_FALSE(SaysDone(out.screen)) << out.screen;
}

class FailingWriteTest : public FileFaultsTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailingWriteTest, StopsWithTheReasonAndNeverSaysDone) {
  const SavePath& path = SavePaths()[static_cast<std::size_t>(GetParam())];
  Scenario s(GoldImage());
  g_fault.armed = true;
  g_fault.first = path.first;
  g_fault.last = path.last;
  g_fault.error = EIO;
  const Outcome out = RunOn(s.path(), path.keys);
  g_fault.armed = false;

  ASSERT_GT(g_fault.hits, 0) << "no write reached the injected fault: the file layer no longer "
                                "writes through pwrite, or the keys missed the save";
  EXPECT_NE(out.status, kExitOk);
  EXPECT_NE(out.status, -1) << "the program went on after a failed write:\n" << out.screen;
  const std::string report = out.message + "\n" + out.screen;
  EXPECT_NE(report.find("rom.gbc"), std::string::npos) << report;
  EXPECT_NE(report.find(std::strerror(EIO)), std::string::npos) << report;
  EXPECT_FALSE(SaysDone(out.screen)) << "a failed write was reported as done:\n" << out.screen;
  EXPECT_EQ(g_fault.hits, 1) << "the program kept writing after a write failed";
  const std::vector<std::size_t> outside = s.UnexpectedChanges({{static_cast<std::size_t>(path.first),
                                                                 static_cast<std::size_t>(path.last)}});
  EXPECT_TRUE(outside.empty());
}

INSTANTIATE_TEST_SUITE_P(EverySavePath, FailingWriteTest,
                         ::testing::Range(0, static_cast<int>(SavePaths().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = SavePaths()[static_cast<std::size_t>(info.param)].name;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_F(FileFaultsTest, FailingFlushToTheDiskStopsWithTheReason) {
  // The writes themselves succeed; the flush at the main menu or at Quit,
  // which would have lost them, must not pass in silence.
  Scenario s(GoldImage());
  g_fault.armed = true;
  g_fault.on_sync = true;
  g_fault.error = EIO;
  const Outcome out = RunOn(s.path(), Join({{"4", "Y"}, Typed("1"), {kEnter}, Typed("2"), {kEnter},
                                            Typed("3"), {kEnter, "Y", "Q"}}));
  g_fault.armed = false;
  ASSERT_GT(g_fault.hits, 0) << "the program never flushed the file";
  EXPECT_NE(out.status, kExitOk);
  EXPECT_NE(out.status, -1) << out.screen;
  const std::string report = out.message + "\n" + out.screen;
  EXPECT_NE(report.find("rom.gbc"), std::string::npos) << report;
  EXPECT_NE(report.find(std::strerror(EIO)), std::string::npos) << report;
}

// ---- Another program at the file ----------------------------------------------------

const std::vector<std::string>& StarterKeys() {
  // Index 0 is "4" at the main menu; the save follows the last "Y".
  static const std::vector<std::string> keys = Join(
      {{"4", "Y"}, Typed("1"), {kEnter}, Typed("2"), {kEnter}, Typed("3"), {kEnter, "Y", "Q"}});
  return keys;
}

TEST_F(FileFaultsTest, FileRemovedWhileOpenStopsTheRunAndIsNotMadeAgain) {
  Scenario s(GoldImage());
  const Outcome out = RunOn(s.path(), StarterKeys(), 0, [&] { std::filesystem::remove(s.path()); });
  EXPECT_FALSE(std::filesystem::exists(s.path())) << "a removed file was made again";
  EXPECT_NE(out.status, -1) << "the run went on with no file behind it:\n" << out.screen;
  EXPECT_NE(out.status, kExitOk) << "the changes went into a removed file, reported as saved";
  const std::string report = out.message + "\n" + out.screen;
  EXPECT_NE(report.find("rom.gbc"), std::string::npos) << report;
  EXPECT_FALSE(SaysDone(out.screen)) << out.screen;
}

TEST_F(FileFaultsTest, FileTruncatedWhileOpenIsNotFilledWithZerosBehindTheCut) {
  Scenario s(GoldImage());
  constexpr off_t kCut = 1000;
  const Outcome out =
      RunOn(s.path(), StarterKeys(), 0, [&] { ASSERT_EQ(truncate(s.path().c_str(), kCut), 0); });
  // A write far behind the new end would make a file of zeros with three
  // starter bytes in it, and call it saved.
  EXPECT_EQ(std::filesystem::file_size(s.path()), static_cast<std::uintmax_t>(kCut));
  EXPECT_NE(out.status, -1) << out.screen;
  EXPECT_NE(out.status, kExitOk);
  const std::string report = out.message + "\n" + out.screen;
  EXPECT_NE(report.find("rom.gbc"), std::string::npos) << report;
  EXPECT_FALSE(SaysDone(out.screen)) << out.screen;
}

}  // namespace
}  // namespace gsedit::testing
