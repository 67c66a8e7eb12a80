// The ROM file failing under the program: it cannot be opened for writing, it
// is open in another gsedit, another program removes or truncates it while it
// is open, a write or a flush to the disk fails. Each time the program must
// stop with a report that names the file and the reason, write nothing it was
// not asked to, and never say "done" for a write that failed.
//
// Write failures are injected at the system call: this test program defines
// its own pwrite, fallocate and fsync, which the ROM file layer (linked into
// it statically) calls; unarmed they pass straight to the kernel.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/exit.h"
#include "flow/program.h"
#include "rom/rom_file.h"
#include "rom/tables/copyright_gfx.h"
#include "support/scenario.h"
#include "support/scripted_host.h"
#include "support/synthetic_rom.h"

namespace {

// The injected fault: writes touching [first, last] (0-based offsets),
// syncs or space reservations fail with `error` while armed.
struct Fault {
  bool armed = false;
  bool on_sync = false;
  bool on_reserve = false;
  long long first = 0;
  long long last = -1;
  int error = ENOSPC;
  int fail_at = 0;    // when not 0: only the fail_at-th write touching the range fails
  bool kill = false;  // that write ends the process instead, as a kill would
  int cut = 0;        // when not 0: the first write touching the range puts only this many bytes
  int touching = 0;   // writes touching the range seen
  int hits = 0;       // failed calls
  int writes = 0;     // calls seen, failed or not
};
Fault g_fault;

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  ++g_fault.writes;
  if (g_fault.armed && !g_fault.on_sync && !g_fault.on_reserve && count > 0 &&
      offset <= g_fault.last && offset + static_cast<long long>(count) - 1 >= g_fault.first) {
    ++g_fault.touching;
    if (g_fault.cut > 0 && g_fault.touching == 1) {
      count = std::min(count, static_cast<size_t>(g_fault.cut));  // a short write
    } else if (g_fault.touching == g_fault.fail_at || g_fault.fail_at == 0) {
      if (g_fault.kill) std::_Exit(137);
      ++g_fault.hits;
      errno = g_fault.error;
      return -1;
    }
  }
  return static_cast<ssize_t>(syscall(SYS_pwrite64, fd, buffer, count, offset));
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
  if (g_fault.armed && g_fault.on_reserve) {
    ++g_fault.hits;
    errno = g_fault.error;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fallocate, fd, mode, offset, length));
}

extern "C" int fallocate64(int fd, int mode, off_t offset, off_t length) {
  return fallocate(fd, mode, offset, length);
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
      {"name", 0x1B0B74, 0x1B0B7D,
       Join({{"1"}, Typed("1"), {kEnter, "Y"}, Typed("AB"), {kEnter, "Y", kSpace, "Q"}})},
      {"Pokedex entry", 0x1A0000, 0x1AFFFF,
       Join({{"2"}, Typed("1"), {kEnter, "Z", kEnter, "Y", kEnter, "Q"}})},
      {"item name", 0x1B0000, 0x1B0010, {"3", kSpace, kBackspace, "A", kEnter, "Y", "Q"}},
      {"starters", 0x1800F6, 0x180174,
       Join({{"4", "Y"},
             Typed("1"),
             {kEnter},
             Typed("2"),
             {kEnter},
             Typed("3"),
             {kEnter, "Y", "Q"}})},
      {"level-up attacks", 0x429B5, 0x43E57, {"5", kDown, kRight, kEsc, "Q"}},
      // Pokemon 1's first pair inserted again: the pointer table and every
      // list after it change.
      {"level-up lists moved", 0x427BD, 0x43FFF, {"5", kDown, kInsert, kEsc, "Q"}},
      // Tile 28 picked and put on the map's first cell.
      {"town map",
       0x91F52,
       0x920BA,
       {"6", kRight, kRight, kRight, kDown, kSpace, kTab, kSpace, kEsc, "Q"}},
      // The first Pokemon's evolution gets another target, at level 16.
      {"evolutions", 0x429B3, 0x43E57,
       Join({{"7", kEnter, kEnter, kLeft, kEnter}, Typed("16"), {kEnter, kEsc, "Q"}})},
      // The first trainer's first Pokemon put in twice: every later party and
      // class pointer move.
      {"trainer parties moved",
       0x3993E,
       0x3BFFF,
       {"C", kEnter, kEnter, kDown, kDown, kInsert, kEsc, kEsc, kEsc, "Q"}},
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
  EXPECT_NE(report.find(name), std::string::npos) << "the report does not name the file:\n"
                                                  << report;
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
        const bool ok = out.status == kExitFailure &&
                        report.find("disk.img") != std::string::npos &&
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

TEST_F(FileFaultsTest, FullDiskStopsAtTheFirstWriteWithItsReason) {
  Scenario s(GoldImage());
  g_fault.armed = true;
  g_fault.first = 0;
  g_fault.last = 0x7FFFFFFF;
  g_fault.error = ENOSPC;
  const Outcome out = RunOn(s.path(), {"4", "Y", "1", kEnter, "Q"});
  EXPECT_EQ(g_fault.hits, 1);
  EXPECT_NE(out.status, kExitOk);
  EXPECT_NE(out.status, -1) << "the program went on after a failed write:\n" << out.screen;
  const std::string report = out.message + "\n" + out.screen;
  EXPECT_NE(report.find("rom.gbc"), std::string::npos) << report;
  EXPECT_NE(report.find(std::strerror(ENOSPC)), std::string::npos) << report;
  EXPECT_FALSE(SaysDone(out.screen)) << out.screen;
  EXPECT_EQ(s.Bytes(), s.original());
}

TEST_F(FileFaultsTest, TheSpaceForAWriteIsReservedBeforeItsFirstByte) {
  // A file system short of space says so when the credit's span is
  // reserved: not a byte of it goes in. One that cannot reserve is written
  // as it is.
  struct Case {
    int error;
    int status;
    std::string says;  // after the file's name
  };
  const std::vector<Case> cases = {
      {ENOSPC, kExitFailure, ": cannot write: No space left on device; nothing was written"},
      {EOPNOTSUPP, kExitOk, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Scenario s(GoldImage());
    g_fault = Fault{};
    g_fault.armed = true;
    g_fault.on_reserve = true;
    g_fault.error = c.error;
    const Outcome out = RunOn(s.path(), {"Q"});
    const Fault seen = g_fault;
    g_fault = Fault{};
    EXPECT_GT(seen.hits, 0) << "no space was reserved";
    EXPECT_EQ(out.status, c.status) << out.screen;
    if (c.status == kExitOk) {
      EXPECT_EQ(out.message, "");
      EXPECT_NE(s.Bytes(), s.original()) << "the credit patch was not written";
      EXPECT_EQ(s.UnexpectedChanges(), std::vector<std::size_t>{});
    } else {
      EXPECT_EQ(out.message, "gsedit: " + s.path() + c.says);
      EXPECT_EQ(seen.writes, 0) << "a write was sent";
      EXPECT_TRUE(s.Bytes() == s.original());
    }
  }
}

TEST_F(FileFaultsTest, AnythingButARegularFileIsRefusedAtOpeningWithCode75) {
  // A disk given as the image would take the credit patch; /dev/null and
  // /dev/zero read as an empty or blank image and swallow every write.
  TempDir dir;
  const std::string block = dir.File("disk");
  const bool have_block = mknod(block.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
  const std::string fifo = dir.File("pipe.gbc");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string socket_path = dir.File("socket.gbc");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  std::vector<std::string> names = {"/dev/zero", "/dev/null", "/dev/full", fifo, socket_path};
  if (have_block) names.push_back(block);
  for (const std::string& name : names) {
    const Outcome out = RunOn(name, {"Y", kSpace, "Q"});
    EXPECT_EQ(out.status, kExitFailure) << name;
    EXPECT_EQ(out.message, "gsedit: " + name + ": not a regular file");
    EXPECT_EQ(
        out.screen.substr(0, out.screen.find("If problems")),
        "Warning!\n\nError opening file: " + name + "\nProgram terminated\nThe error code was 75\n")
        << name;
  }
  close(listener);
  EXPECT_EQ(g_fault.writes, 0) << "something was written";
  if (!have_block) GTEST_SKIP() << "no block device node can be made here";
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
  const std::vector<std::size_t> outside = s.UnexpectedChanges(
      {{static_cast<std::size_t>(path.first), static_cast<std::size_t>(path.last)}});
  EXPECT_TRUE(outside.empty());
}

INSTANTIATE_TEST_SUITE_P(EverySavePath, FailingWriteTest,
                         ::testing::Range(0, static_cast<int>(SavePaths().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name =
                               SavePaths()[static_cast<std::size_t>(info.param)].name;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_F(FileFaultsTest, CreditPatchIsOneWriteThatLandsWholeOrNotAtAll) {
  struct Case {
    const char* name;
    const CreditDesign& design;
    long long last;  // the last offset written
  };
  const Case cases[] = {
      {"Gold and Silver", GsEditCredit(), 0xE41CB},
      {"Crystal", CrystalCredit(), 0xE41CF},
  };
  // Every byte of the tiles non-zero, so that a byte between the design's
  // writes that went back as anything but what the file held shows.
  std::vector<std::uint8_t> image = GoldImage();
  for (std::size_t i = 0xE4000; i < 0xE41E0; ++i) image[i] = static_cast<std::uint8_t>(i * 29 | 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> expected = image;
    for (const PatchByte& write : BuildCreditPatch(c.design))
      expected[static_cast<std::size_t>(write.offset)] = write.value;
    {
      Scenario s(image);
      RomFile rom;
      rom.Open(s.path());
      g_fault.writes = 0;
      WriteCreditPatch(rom, c.design);
      EXPECT_EQ(g_fault.writes, 1);
      rom.Close();
      EXPECT_EQ(s.UnexpectedChanges({{0xE4000, static_cast<std::size_t>(c.last)}}),
                std::vector<std::size_t>{});
      EXPECT_TRUE(s.Bytes() == expected) << "the patched bytes differ";
    }
    // The write that fails is the one that reaches the last byte: nothing
    // before it may have landed.
    Scenario s(image);
    RomFile rom;
    rom.Open(s.path());
    g_fault.armed = true;
    g_fault.first = g_fault.last = c.last;
    g_fault.error = EIO;
    EXPECT_THROW(WriteCreditPatch(rom, c.design), RomError);
    g_fault = Fault{};
    rom.Close();
    EXPECT_TRUE(s.Bytes() == image) << "a failed credit patch left part of itself";
  }
}

TEST_F(FileFaultsTest, FailingFlushToTheDiskStopsWithTheReason) {
  // The writes themselves succeed; the flush at the main menu or at Quit,
  // which would have lost them, must not pass in silence.
  const std::vector<std::string> starters =
      Join({{"4", "Y"}, Typed("1"), {kEnter}, Typed("2"), {kEnter}, Typed("3"), {kEnter, "Y"}});
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int arm_at;  // the key before which flushes start failing; -1 from the start
  };
  const Case cases[] = {
      {"then Quit", Join({starters, {"Q"}}), -1},
      // No Quit, and the first entry's flush passed: the run must end at the
      // flush of the entry after the editor.
      {"back at the menu", starters, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s(GoldImage());
    const auto arm = [] {
      g_fault.armed = true;
      g_fault.on_sync = true;
      g_fault.error = EIO;
    };
    if (c.arm_at < 0) arm();
    const Outcome out = RunOn(s.path(), c.keys, c.arm_at, arm);
    g_fault.armed = false;
    ASSERT_GT(g_fault.hits, 0) << "the program never flushed the file";
    EXPECT_NE(out.status, kExitOk);
    EXPECT_NE(out.status, -1) << out.screen;
    const std::string report = out.message + "\n" + out.screen;
    EXPECT_NE(report.find("rom.gbc"), std::string::npos) << report;
    EXPECT_NE(report.find(std::strerror(EIO)), std::string::npos) << report;
    g_fault = Fault{};
  }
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
  // Cut at the menu, the starters' write is refused; cut in an editor, the
  // menu's reading of the file again refuses it before the credit patch.
  for (int at : {0, 1}) {
    Scenario s(GoldImage());
    constexpr off_t kCut = 1000;
    const Outcome out =
        RunOn(s.path(), at == 0 ? StarterKeys() : std::vector<std::string>{"4", "N", "Q"}, at,
              [&] { ASSERT_EQ(truncate(s.path().c_str(), kCut), 0); });
    // A write far behind the new end would make a file of zeros with three
    // starter bytes in it, and call it saved.
    EXPECT_EQ(std::filesystem::file_size(s.path()), static_cast<std::uintmax_t>(kCut)) << at;
    EXPECT_NE(out.status, -1) << out.screen;
    EXPECT_NE(out.status, kExitOk);
    const std::string report = out.message + "\n" + out.screen;
    EXPECT_NE(report.find("rom.gbc"), std::string::npos) << report;
    EXPECT_FALSE(SaysDone(out.screen)) << out.screen;
  }
}

// The bytes at the given offsets.
std::vector<std::pair<std::size_t, int>> At(const std::vector<std::uint8_t>& bytes,
                                            const std::vector<std::size_t>& offsets) {
  std::vector<std::pair<std::size_t, int>> out;
  for (std::size_t o : offsets) out.emplace_back(o, bytes[o]);
  return out;
}

const SavePath& Path(const std::string& name) {
  for (const SavePath& path : SavePaths()) {
    if (path.name == name) return path;
  }
  throw std::runtime_error("no save path " + name);
}

std::function<void()> SetByte(const std::string& file, long long offset, std::uint8_t value) {
  return [=] {
    const int fd = open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(syscall(SYS_pwrite64, fd, &value, 1, offset), 1);
    close(fd);
  };
}

TEST_F(FileFaultsTest, ASaveKeepsWhatAnotherProgramChangedMeanwhile) {
  // Another program changes an attack of the second Pokemon's level-up list
  // (0x61 to 0x62) while the editor is open; the save rebuilds the whole
  // region from what it loaded, but sends only its own change.
  struct Case {
    const char* path;
    std::vector<std::pair<std::size_t, int>> changed;  // after the run, outside the credit patch
  };
  const std::vector<Case> cases = {
      {"level-up attacks", {{0x429B7, 0x02}, {0x429D4, 0x62}}},
      {"evolutions", {{0x429B5, 0x01}, {0x429D4, 0x62}}},
  };
  for (const Case& c : cases) {
    Scenario s(GoldImage());
    // Key 1 comes with the editor open, its data loaded.
    const Outcome out = RunOn(s.path(), Path(c.path).keys, 1, SetByte(s.path(), 0x429D4, 0x62));
    EXPECT_EQ(out.status, kExitOk) << c.path << ": " << out.message;
    const std::vector<std::size_t> diff = s.UnexpectedChanges();
    EXPECT_EQ(At(s.Bytes(), diff), c.changed) << c.path;
  }
}

TEST_F(FileFaultsTest, ASaveOverBytesAnotherProgramChangedStopsWritingNothing) {
  struct Case {
    const char* path;
    long long offset;  // changed by the other program, under the save's span
    std::uint8_t value;
  };
  const std::vector<Case> cases = {
      {"starters", 0x180100, 0x5A},         // between the first and second species
      {"level-up attacks", 0x429B7, 0x07},  // the very byte the save changes
      {"evolutions", 0x429B5, 0x07},
  };
  for (const Case& c : cases) {
    Scenario s(GoldImage());
    const Outcome out = RunOn(s.path(), Path(c.path).keys, 1, SetByte(s.path(), c.offset, c.value));
    EXPECT_EQ(out.status, kExitFailure) << c.path << "\n" << out.screen;
    EXPECT_NE(out.message.find("rom.gbc: the file was changed by another program"),
              std::string::npos)
        << c.path << ": " << out.message;
    EXPECT_FALSE(SaysDone(out.screen)) << c.path << "\n" << out.screen;
    const std::vector<std::size_t> diff = s.UnexpectedChanges();
    EXPECT_EQ(
        At(s.Bytes(), diff),
        (std::vector<std::pair<std::size_t, int>>{{static_cast<std::size_t>(c.offset), c.value}}))
        << c.path;
  }
}

TEST_F(FileFaultsTest, ANewFileRenamedOverTheNameWhileAChangeWaitsStopsWritingNothing) {
  // The file has a second name; while the name editor waits for the last Y,
  // another program saves a new file and renames it over the first name. The
  // change must reach neither file: not the one under the second name, and
  // not the new one, which this run never read.
  Scenario s(GoldImage());
  const std::string other = s.dir().File("other.gbc");
  const std::string fresh = s.dir().File("new.gbc");
  std::vector<std::uint8_t> renamed = s.original();
  renamed[0x1B0B74] = 0x80;  // another program's own first name: "A"
  const std::vector<std::string>& keys = Path("name").keys;  // index 7: the last Y
  const Outcome out = RunOn(s.path(), keys, 7, [&] {
    std::filesystem::create_hard_link(s.path(), other);
    WriteFileBytes(fresh, renamed);
    std::filesystem::rename(fresh, s.path());
  });
  EXPECT_EQ(out.status, kExitFailure) << out.screen;
  EXPECT_EQ(out.message, "gsedit: " + s.path() +
                             ": another program put another file under this name; nothing was "
                             "written");
  EXPECT_FALSE(SaysDone(out.screen)) << out.screen;
  EXPECT_TRUE(s.Bytes() == renamed) << "the change went into the new file";
  EXPECT_EQ(OutsideRanges(DiffOffsets(s.original(), ReadFileBytes(other)), {kCreditPatchRange}),
            std::vector<std::size_t>{})
      << "the change went into the file under the other name";
}

TEST_F(FileFaultsTest, TheNextEditorShowsWhatAnotherProgramChangedAtTheMenu) {
  // The third starter (152) becomes 7 outside while the starter editor is
  // shown; back at the menu and in again, the editor shows it.
  Scenario s(GoldImage());
  const Outcome out = RunOn(s.path(), {"4", "N", "4"}, 1, SetByte(s.path(), 0x180174, 7));
  EXPECT_EQ(out.status, -1);
  EXPECT_NE(out.screen.find("Current starting Pok\x82mon are numbers 155 158 and 7!\n"),
            std::string::npos)
      << out.screen;
}

TEST_F(FileFaultsTest, TablesThatAnotherProgramMovedAtTheMenuAreFoundAgain) {
  // While the starter editor is shown, another program copies the Pokemon
  // names (0x1B0B74) to bank 0x50 with a new first name and points the names
  // table at the copy (bank 0x50, address 0x4000); back at the menu, the
  // name editor reads the copy.
  Scenario s(GoldImage());
  const auto move = [&] {
    std::vector<std::uint8_t> names(s.original().begin() + 0x1B0B74,
                                    s.original().begin() + 0x1B0B74 + 2510);
    const std::vector<std::uint8_t> moved{0x8C, 0x8E, 0x95, 0x84, 0x83,  // "MOVED"
                                          0x50, 0x50, 0x50, 0x50, 0x50};
    std::copy(moved.begin(), moved.end(), names.begin());
    const std::uint8_t pointer[] = {0x50, 0x00, 0x40};
    const int fd = open(s.path().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, names.data(), names.size(), 0x140000), 2510);
    ASSERT_EQ(pwrite(fd, pointer, sizeof pointer, 0xA00), 3);
    close(fd);
  };
  const Outcome out = RunOn(s.path(), {"4", "N", "1", "1", kEnter}, 1, move);
  EXPECT_EQ(out.status, -1);
  EXPECT_NE(out.screen.find("Pok\x82mon number 1 has been detected as MOVED\n"), std::string::npos)
      << out.screen;
}

TEST_F(FileFaultsTest, AFailureOrKillAtAnyWriteOfAChangeLeavesAllOfItOrNone) {
  // Whatever write of the change fails or is cut off by the end of the
  // process, the file holds the old bytes or the whole change.
  for (const char* name : {"starters", "level-up attacks", "level-up lists moved", "evolutions",
                           "trainer parties moved"}) {
    const SavePath& path = Path(name);
    const auto region = [&](const std::vector<std::uint8_t>& bytes) {
      return std::vector<std::uint8_t>(bytes.begin() + path.first, bytes.begin() + path.last + 1);
    };
    const auto arm = [&](int fail_at, bool kill) {
      g_fault = Fault{};
      g_fault.armed = true;
      g_fault.first = path.first;
      g_fault.last = path.last;
      g_fault.fail_at = fail_at;
      g_fault.kill = kill;
      g_fault.error = EIO;
    };
    Scenario clean(GoldImage());
    arm(-1, false);  // counts only
    ASSERT_EQ(RunOn(clean.path(), path.keys).status, kExitOk) << name;
    const int writes = g_fault.touching;
    ASSERT_GT(writes, 0) << name;
    const std::vector<std::uint8_t> before = region(clean.original());
    const std::vector<std::uint8_t> after = region(clean.Bytes());
    ASSERT_NE(before, after) << name;
    for (int n = 1; n <= writes; ++n) {
      for (const bool kill : {false, true}) {
        Scenario s(GoldImage());
        arm(n, kill);
        if (kill) {
          EXPECT_EXIT(RunOn(s.path(), path.keys), ::testing::ExitedWithCode(137), "") << name;
        } else {
          EXPECT_EQ(RunOn(s.path(), path.keys).status, kExitFailure) << name << " write " << n;
        }
        const std::vector<std::uint8_t> now = region(s.Bytes());
        EXPECT_TRUE(now == before || now == after)
            << name << ": " << (kill ? "a kill at" : "a failure of") << " write " << n << " of "
            << writes << " left part of the change";
      }
    }
    g_fault = Fault{};
  }
}

TEST_F(FileFaultsTest, AChangeThatWentInPartWayIsPutBackOrTheDamageIsTold) {
  // The file system takes the first 0x100 bytes of the moved lists' write
  // (from the second Pokemon's pointer at 0x427BF, the first byte that
  // changes), then fails. The old bytes go back from memory; when that fails
  // too, the message gives the range left holding the new bytes.
  const SavePath& path = Path("level-up lists moved");
  const auto region = [&](const std::vector<std::uint8_t>& bytes) {
    return std::vector<std::uint8_t>(bytes.begin() + path.first, bytes.begin() + path.last + 1);
  };
  Scenario clean(GoldImage());
  ASSERT_EQ(RunOn(clean.path(), path.keys).status, kExitOk);
  const std::vector<std::uint8_t> before = region(clean.original());
  const std::vector<std::uint8_t> after = region(clean.Bytes());
  struct Case {
    int fail_at;       // the write that fails: 2, the next one only; 0, every one after the cut
    std::string says;  // after "cannot write: Input/output error"
    std::size_t new_from, new_to;  // [from, to) left holding the new bytes
  };
  const std::vector<Case> cases = {
      {2, "; the old bytes were written back", 0, 0},
      {0,
       "; the old bytes could not be written back: the file is damaged between 0x0427BF and "
       "0x0428BE",
       0x427BF, 0x428BF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail_at);
    Scenario s(GoldImage());
    g_fault = Fault{};
    g_fault.armed = true;
    g_fault.first = path.first;
    g_fault.last = path.last;
    g_fault.cut = 0x100;
    g_fault.fail_at = c.fail_at;
    g_fault.error = EIO;
    const Outcome out = RunOn(s.path(), path.keys);
    g_fault = Fault{};
    EXPECT_EQ(out.status, kExitFailure);
    EXPECT_EQ(out.message, "gsedit: " + s.path() + ": cannot write: Input/output error" + c.says);
    EXPECT_FALSE(SaysDone(out.screen)) << out.screen;
    std::vector<std::uint8_t> expected = before;
    for (std::size_t at = c.new_from; at < c.new_to; ++at)
      expected[at - path.first] = after[at - path.first];
    EXPECT_TRUE(region(s.Bytes()) == expected);
  }
}

// ---- Who holds the lock ---------------------------------------------------------

// A process holding the file's lock until its release pipe closes. flock(1)
// keeps the lock in a shell it waits for, so reaping it reaps the shell too:
// nothing it started outlives the case, and nothing keeps the test's output
// open.
class LockHolder {
 public:
  LockHolder(const std::string& file, bool as_flock_command) {
    int ready[2], release[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(release, O_CLOEXEC) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      close(ready[0]);
      close(release[1]);
      if (as_flock_command) {
        // flock(1) takes the lock, then runs the shell, which says so and
        // waits for the end of its input.
        dup2(release[0], 0);
        dup2(ready[1], 1);
        execlp("flock", "flock", file.c_str(), "sh", "-c", "echo; read -r line; exit 0", nullptr);
        std::_Exit(127);
      }
      const int fd = open(file.c_str(), O_RDWR);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) std::_Exit(1);
      (void)!write(ready[1], "\n", 1);
      char c;
      while (read(release[0], &c, 1) > 0) {
      }
      std::_Exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char c = 0;
    holding_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { Release(); }

  bool holding() const { return holding_; }

  // Ends the holder and its children and reaps it; true when it ended by
  // itself on the closed pipe.
  bool Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t got = 0;
    for (int waits = 0; waits < 200 && (got = waitpid(pid_, &status, WNOHANG)) == 0; ++waits) {
      usleep(10'000);
    }
    if (got == 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

TEST_F(FileFaultsTest, TheLockMessageNamesTheHolder) {
  struct Case {
    bool flock_command;
    const char* says;
  };
  const std::vector<Case> cases = {
      {false, " is open in another gsedit"},  // another process of this program
      {true, " is locked by another program"},
  };
  for (const Case& c : cases) {
    Scenario s(GoldImage());
    LockHolder holder(s.path(), c.flock_command);
    ASSERT_TRUE(holder.holding()) << c.says;
    const Outcome out = RunOn(s.path(), {"Q"});
    EXPECT_TRUE(holder.Release()) << c.says << ": the holder did not end when released";
    EXPECT_EQ(out.status, kExitFailure) << out.screen;
    EXPECT_EQ(out.message, "gsedit: " + s.path() + c.says);
    EXPECT_EQ(s.Bytes(), s.original());
  }
}

}  // namespace
}  // namespace gsedit::testing
