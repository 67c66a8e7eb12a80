// Sharing a hack through whole runs: --patch read back by the tests' own BPS
// and IPS appliers, --backup beside the file, --fix-checksums on an image
// whose checksums were worked out by hand.

#include "flow/sharing.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>

#include "core/exit.h"
#include "flow/command_line.h"
#include "flow/fix_checksums.h"
#include "support/checksum_example.h"
#include "support/patch_readers.h"
#include "support/scenario.h"
#include "support/synthetic_rom.h"

// The image's writes go through pwrite: this one fails with EIO for a write
// that covers the armed offset, as a failing disk would. Every flush (of the
// image, the backup, the patch and their folders) fails likewise while
// g_failing_syncs is set.
namespace {
long long g_failing_offset = -1;
bool g_failing_syncs = false;
}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (g_failing_offset >= offset && g_failing_offset < offset + static_cast<off_t>(count)) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(syscall(SYS_pwrite64, fd, buffer, count, offset));
}

extern "C" int fsync(int fd) {
  if (g_failing_syncs) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) { return fsync(fd); }

// The patch goes into place by rename: failing it fails the patch alone.
namespace {
bool g_failing_rename = false;
}  // namespace

extern "C" int rename(const char* from, const char* to) {
  if (g_failing_rename) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(syscall(SYS_rename, from, to));
}

namespace gsedit::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using fixture::kStarterOffsets;

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The starters become 1, 2 and 3, then Q.
void EditStartersAndQuit(ScriptedHost& host) {
  host.Key("4").Key("Y").Line("1").Line("2").Line("3").Key("y").Key("Q");
}

Bytes Apply(const std::string& patch_name, const Bytes& source, const Bytes& patch) {
  return patch_name.ends_with(".bps") ? ApplyBps(source, patch) : ApplyIps(source, patch);
}

ProgramOptions WithPatch(const std::string& path) {
  ProgramOptions options;
  options.patch_path = path;
  return options;
}

// ---- --patch --------------------------------------------------------------------

TEST(SharingPatch, TheTestsOwnAppliersRebuildTheFileFromTheOriginal) {
  struct Case {
    std::string patch;
    void (*script)(ScriptedHost&);
    int status;
  };
  const std::vector<Case> cases = {
      {"hack.bps", EditStartersAndQuit, kExitOk},
      {"hack.ips", EditStartersAndQuit, kExitOk},
      // The run cut off in the middle of the editor, after the starters were written.
      {"cut.bps",
       [](ScriptedHost& h) { h.Key("4").Key("Y").Line("1").Line("2").Line("3").Key("y"); }, -1},
      {"cut.ips",
       [](ScriptedHost& h) { h.Key("4").Key("Y").Line("1").Line("2").Line("3").Key("y"); }, -1},
  };
  for (const Case& c : cases) {
    Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
    c.script(s.host);
    EXPECT_EQ(s.Run(WithPatch(s.dir().File(c.patch))), c.status) << c.patch;
    const Bytes now = s.Bytes();
    EXPECT_EQ((std::array<int, 3>{now[kStarterOffsets[0]], now[kStarterOffsets[1]],
                                  now[kStarterOffsets[2]]}),
              (std::array<int, 3>{1, 2, 3}))
        << c.patch;
    // Each ball's picture, cry and name follow its gift.
    std::vector<ByteRange> starters;
    for (const fixture::StarterBall& ball : fixture::SyntheticRomFacts().starter_balls) {
      for (std::size_t at : {ball.picture, ball.cry, ball.name, ball.gift})
        starters.push_back({at, at});
    }
    EXPECT_TRUE(s.UnexpectedChanges(starters).empty()) << c.patch;
    const Bytes patch = ReadFileBytes(s.dir().File(c.patch));
    ASSERT_FALSE(patch.empty()) << c.patch;
    EXPECT_EQ(Apply(c.patch, s.original(), patch), now) << c.patch;
    // Nothing but the image and the patch: no temporary file left behind.
    std::vector<std::string> expected{c.patch, "gold.gbc"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(s.dir().path()), expected);
    if (c.status == kExitOk) {
      EXPECT_NE(s.exit_message().find("patch written: " + s.dir().File(c.patch)), std::string::npos)
          << s.exit_message();
    }
  }
}

TEST(SharingPatch, AFailedWriteEndsTheRunAndThePatchStillMatchesTheDisk) {
  for (const std::string out : {"hack.bps", "hack.ips"}) {
    Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
    EditStartersAndQuit(s.host);
    g_failing_offset = static_cast<long long>(kStarterOffsets[1]);
    const int status = s.Run(WithPatch(s.dir().File(out)));
    g_failing_offset = -1;
    EXPECT_EQ(status, kExitFailure) << out;
    EXPECT_NE(
        s.exit_message().find("gsedit: " + s.path() + ": cannot write: " + std::strerror(EIO)),
        std::string::npos)
        << s.exit_message();
    EXPECT_NE(s.exit_message().find("patch written: "), std::string::npos) << s.exit_message();
    const Bytes now = s.Bytes();
    // The starters go out in one write, which failed: none of them landed,
    // but the credit patch of the menu entry before did.
    EXPECT_EQ(now[kStarterOffsets[0]], 155) << out;
    EXPECT_NE(now, s.original()) << out;
    EXPECT_EQ(Apply(out, s.original(), ReadFileBytes(s.dir().File(out))), now) << out;
  }
}

// A run that ended well whose patch cannot be put in place ends with status
// 1 and the reason; the image keeps the run's changes, no patch or
// temporary file is left.
TEST(SharingPatch, APatchThatCannotBeWrittenAfterARunThatEndedWellGivesStatusOne) {
  Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
  EditStartersAndQuit(s.host);
  g_failing_rename = true;
  const int status = s.Run(WithPatch(s.dir().File("hack.ips")));
  g_failing_rename = false;
  EXPECT_EQ(status, kExitFailure);
  EXPECT_NE(s.exit_message().find("no patch was written"), std::string::npos) << s.exit_message();
  EXPECT_EQ(s.Bytes()[kStarterOffsets[0]], 1);
  EXPECT_EQ(FolderEntries(s.dir().path()), (std::vector<std::string>{"gold.gbc"}));
}

TEST(SharingPatch, ARunThatWroteNothingGivesAPatchThatChangesNothing) {
  // The unknown-file question answered N: the file was opened, not written.
  Scenario s(fixture::BuildSyntheticRom({.title = "POKEMON_BLUE"}));
  s.host.Key("N");
  EXPECT_EQ(s.Run(WithPatch(s.dir().File("none.ips"))), kExitOk);
  EXPECT_EQ(ReadFileBytes(s.dir().File("none.ips")),
            (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
  EXPECT_EQ(s.Bytes(), s.original());
}

TEST(SharingPatch, NoPatchWhenNoFileWasOpened) {
  Scenario s(fixture::BuildSyntheticRom());
  ProgramOptions options = WithPatch(s.dir().File("hack.bps"));
  options.rom_path = s.dir().File("missing.gbc");
  s.host.Key(keys::kEnter);
  int status = -1;
  try {
    status = RunProgram(s.console, options);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, kExitFailure);
  EXPECT_FALSE(fs::exists(s.dir().File("hack.bps")));
}

TEST(SharingPatch, AMissingFolderIsReportedBeforeTheFileIsOpened) {
  for (const std::string out : {"no-such-folder/hack.bps", "gold.gbc/hack.ips"}) {
    Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
    s.host.Mark("first").Key("Q");
    EXPECT_EQ(s.Run(WithPatch(s.dir().File(out))), kExitFailure) << out;
    EXPECT_NE(s.exit_message().find("cannot write the patch " + s.dir().File(out)),
              std::string::npos)
        << s.exit_message();
    EXPECT_NE(s.exit_message().find(out.starts_with("no-") ? "No such file or directory"
                                                           : "Not a directory"),
              std::string::npos)
        << s.exit_message();
    EXPECT_FALSE(s.host.Has("first")) << "the program went on: " << out;
    EXPECT_EQ(s.Bytes(), s.original()) << out;
  }
}

TEST(SharingPatch, ANameTooLongForItsTemporaryNameIsRefusedBeforeTheFileIsOpened) {
  // The patch is written as ".NAME.XXXXXX" first: a name component holds 255
  // bytes, so NAME holds 247.
  struct Case {
    std::size_t length;
    int status;
  };
  for (const Case& c : {Case{247, kExitOk}, Case{248, kExitFailure}, Case{255, kExitFailure},
                        Case{256, kExitFailure}}) {
    SCOPED_TRACE(c.length);
    Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
    const std::string out = s.dir().File(std::string(c.length - 4, 'p') + ".bps");
    s.host.Mark("menu").Key("Q");
    EXPECT_EQ(s.Run(WithPatch(out)), c.status) << s.exit_message();
    if (c.status == kExitOk) {
      EXPECT_TRUE(fs::exists(out));
      continue;
    }
    EXPECT_EQ(s.exit_message(), "gsedit: cannot write the patch " + out +
                                    ": File name too long (at most 247 bytes, for the temporary "
                                    "name it is written under)");
    EXPECT_FALSE(s.host.Has("menu")) << "the program went on";
    EXPECT_EQ(s.Bytes(), s.original());
    EXPECT_EQ(FolderEntries(s.dir().path()), (std::vector<std::string>{"gold.gbc"}));
  }
}

TEST(SharingPatch, AReplacedPatchKeepsItsMode) {
  // A new patch gets 0666 less the umask; one written over an old patch
  // keeps the old one's mode.
  const mode_t old_mask = umask(022);
  struct Case {
    mode_t old_mode;  // 0: no old patch
    mode_t mode;
  };
  for (const Case& c : {Case{0, 0644}, Case{0600, 0600}, Case{0664, 0664}}) {
    SCOPED_TRACE(c.old_mode);
    Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
    const std::string out = s.dir().File("hack.bps");
    if (c.old_mode != 0) {
      WriteFileBytes(out, {'o', 'l', 'd'});
      ASSERT_EQ(chmod(out.c_str(), c.old_mode), 0);
    }
    EditStartersAndQuit(s.host);
    EXPECT_EQ(s.Run(WithPatch(out)), kExitOk) << s.exit_message();
    struct stat info {};
    ASSERT_EQ(stat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    EXPECT_EQ(ApplyBps(s.original(), ReadFileBytes(out)), s.Bytes());
  }
  umask(old_mask);
}

TEST(SharingPatch, AnotherNameOfTheOldPatchKeepsItsBytes) {
  // The patch is renamed into place, never written into the old file: its
  // other name (a hard link) still holds the old patch.
  Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
  const std::string out = s.dir().File("hack.bps");
  const std::string other = s.dir().File("kept.bps");
  WriteFileBytes(out, {'o', 'l', 'd'});
  fs::create_hard_link(out, other);
  EditStartersAndQuit(s.host);
  EXPECT_EQ(s.Run(WithPatch(out)), kExitOk) << s.exit_message();
  EXPECT_EQ(ReadFileBytes(other), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(ApplyBps(s.original(), ReadFileBytes(out)), s.Bytes());
}

TEST(SharingPatch, ThePatchNeverReplacesTheImage) {
  // An image named like a patch, given as both: the run stops before any write.
  Scenario s(fixture::BuildSyntheticRom(), "gold.bps");
  s.host.Mark("menu").Key("Q");
  EXPECT_EQ(s.Run(WithPatch(s.path())), kExitFailure);
  EXPECT_NE(s.exit_message().find("the patch would replace the image itself"), std::string::npos)
      << s.exit_message();
  EXPECT_FALSE(s.host.Has("menu"));
  EXPECT_EQ(s.Bytes(), s.original());
}

CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "gsedit");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(SharingPatch, CommandLine) {
  using Action = CommandLine::Action;
  const CommandLine both = Parse({"--patch", "out.BPS", "--backup", "gold.gbc"});
  EXPECT_EQ(both.action, Action::kRun);
  EXPECT_EQ(both.options.patch_path, "out.BPS");
  EXPECT_TRUE(both.options.backup);
  EXPECT_EQ(both.options.rom_path, "gold.gbc");
  EXPECT_EQ(Parse({"--patch=a.ips"}).options.patch_path, "a.ips");
  const CommandLine fix = Parse({"--fix-checksums", "gold.gbc"});
  EXPECT_EQ(fix.action, Action::kFixChecksums);
  EXPECT_EQ(fix.options.rom_path, "gold.gbc");
  struct Bad {
    std::vector<const char*> args;
    const char* says;
  };
  for (const Bad& bad :
       {Bad{{"--patch", "hack.txt", "gold.gbc"}, "must end in .bps or .ips: 'hack.txt'"},
        Bad{{"--patch=hack", "gold.gbc"}, "must end in .bps or .ips"},
        Bad{{"gold.gbc", "--patch"}, "--patch needs a file name"},
        Bad{{"--fix-checksums"}, "--fix-checksums needs a FILE"}}) {
    const CommandLine usage = Parse(bad.args);
    EXPECT_EQ(usage.action, Action::kUsageError) << bad.says;
    EXPECT_NE(usage.text.find(bad.says), std::string::npos) << usage.text;
  }
}

// ---- --backup -------------------------------------------------------------------

ProgramOptions WithBackup() {
  ProgramOptions options;
  options.backup = true;
  return options;
}

const std::regex kBackupName(R"(gold\.gbc\.\d{8}-\d{6}\.bak)");

TEST(SharingBackup, OneCopyOfTheFileAsItWasBeforeTheRun) {
  Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
  EditStartersAndQuit(s.host);
  EXPECT_EQ(s.Run(WithBackup()), kExitOk);
  const std::vector<std::string> entries = FolderEntries(s.dir().path());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(std::regex_match(entries[1], kBackupName)) << entries[1];
  EXPECT_EQ(ReadFileBytes(s.dir().File(entries[1])), s.original());
  EXPECT_NE(s.Bytes(), s.original());
  EXPECT_EQ(s.exit_message(), "gsedit: backup made: " + s.dir().File(entries[1]) + "\n");
}

TEST(SharingBackup, WithTheSelectorTheCopyLiesBesideThePickedFile) {
  // The selector changes into the picked file's folder; the backup goes
  // there, the patch named relative to the starting folder stays there.
  Scenario s(fixture::BuildSyntheticRom(), "top.gbc");
  const std::string roms = s.dir().File("roms");
  ASSERT_TRUE(fs::create_directory(roms));
  WriteFileBytes(roms + "/gold.gbc", s.original());
  // ".", "..", "roms", "top.gbc"; then ".", "..", "gold.gbc".
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter);
  s.host.Key(keys::kDown).Key(keys::kDown).Key(keys::kEnter);
  EditStartersAndQuit(s.host);
  ProgramOptions options = WithBackup();
  options.patch_path = "hack.bps";
  EXPECT_EQ(s.RunWithSelector(options), kExitOk) << s.exit_message();
  const std::vector<std::string> entries = FolderEntries(roms);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(std::regex_match(entries[1], kBackupName)) << entries[1];
  EXPECT_EQ(ReadFileBytes(roms + "/" + entries[1]), s.original());
  EXPECT_EQ(ApplyBps(s.original(), ReadFileBytes(s.dir().File("hack.bps"))),
            ReadFileBytes(roms + "/gold.gbc"));
  EXPECT_EQ(s.Bytes(), s.original());  // top.gbc untouched
}

TEST(SharingBackup, NoCopyWhenTheRunWritesNothing) {
  Scenario s(fixture::BuildSyntheticRom({.title = "POKEMON_BLUE"}), "gold.gbc");
  s.host.Key("N");
  EXPECT_EQ(s.Run(WithBackup()), kExitOk);
  EXPECT_EQ(FolderEntries(s.dir().path()), (std::vector<std::string>{"gold.gbc"}));
}

TEST(SharingBackup, NamesNeverReplaceAFile) {
  setenv("TZ", "UTC", 1);
  tzset();
  TempDir dir;
  const std::string rom = dir.File("gold.gbc");
  const std::time_t when = 1766572245;  // 2025-12-24 10:30:45 UTC
  WriteFileBytes(rom + ".20251224-103045.bak", {'o', 'l', 'd'});
  EXPECT_EQ(MakeBackup(rom, {1, 2}, when), rom + ".20251224-103045-1.bak");
  EXPECT_EQ(MakeBackup(rom, {3}, when), rom + ".20251224-103045-2.bak");
  EXPECT_EQ(ReadFileBytes(rom + ".20251224-103045.bak"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(ReadFileBytes(rom + ".20251224-103045-1.bak"), (Bytes{1, 2}));
  EXPECT_EQ(ReadFileBytes(rom + ".20251224-103045-2.bak"), (Bytes{3}));
}

TEST(SharingBackup, AFolderThatTakesNoFileEndsTheRunWithTheReasonAndTheFileUntouched) {
  // Root may write into any folder: the run drops to an unprivileged user
  // in a child process, for whom the file is writable and its folder not.
  Scenario s(fixture::BuildSyntheticRom(), "gold.gbc");
  ASSERT_EQ(chmod(s.dir().path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(s.path().c_str(), 0666), 0);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
          std::_Exit(2);
        }
        s.host.Mark("menu").Key("Q");
        const int status = s.Run(WithBackup());
        const std::string& message = s.exit_message();
        std::fprintf(stderr, "status %d: %s\n", status, message.c_str());
        const bool ok =
            status == kExitFailure && !s.host.Has("menu") &&
            message.find("cannot make the backup " + s.path() + ".") != std::string::npos &&
            message.find("Permission denied; nothing was written to " + s.path()) !=
                std::string::npos;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(s.Bytes(), s.original());
  EXPECT_EQ(FolderEntries(s.dir().path()), (std::vector<std::string>{"gold.gbc"}));
}

// ---- --fix-checksums --------------------------------------------------------------

TEST(SharingFixChecksums, RewritesExactlyTheStaleFieldsOfTheWorkedImage) {
  struct Case {
    std::size_t offset;
    std::uint8_t value;
    std::string report;
    std::vector<std::pair<std::size_t, std::uint8_t>> written;  // offset, new byte
    Bytes (*image)() = ChecksumExample;
  };
  const std::vector<Case> cases = {
      {0, 0, "All checksums hold; nothing was written.\n", {}},
      {0, 0, "All checksums hold; nothing was written.\n", {}, CrystalChecksumExample},
      // Crystal's "base" block is counted by the last half-bank, never rewritten.
      {0x1FFDE4,
       0x02,
       "Stadium sum of half-bank 255 (0x1FE000-0x1FFFFF): 0xFB19 -> 0xFB1A\n"
       "Stadium CRC (0x1FFDFE): 0x3632 -> 0x481A\n"
       "global checksum (0x14E): 0x037E -> 0x037A\n",
       {{0x14F, 0x7A}, {0x1FFDFE, 0x48}, {0x1FFDFF, 0x1A}, {0x1FFFFF, 0x1A}},
       CrystalChecksumExample},
      {0x4000,
       0x12,
       "Stadium sum of half-bank 2 (0x004000-0x005FFF): 0xFEFE -> 0xFF10\n"
       "Stadium sum of half-bank 255 (0x1FE000-0x1FFFFF): 0xF97D -> 0xF890\n"
       "Stadium CRC (0x1FFDFE): 0x14D3 -> 0x4646\n"
       "global checksum (0x14E): 0x02C3 -> 0x019F\n",
       {{0x14E, 0x01},
        {0x14F, 0x9F},
        {0x1FFDFE, 0x46},
        {0x1FFDFF, 0x46},
        {0x1FFE04, 0xFF},
        {0x1FFE05, 0x10},
        {0x1FFFFE, 0xF8},
        {0x1FFFFF, 0x90}}},
      // 'D' to 'X' in the title: the header checksum drops by as much, so
      // half-bank 0 and the global sum stay as they were.
      {0x13E, 'X', "header checksum (0x14D): 0xFC -> 0xE8\n", {{0x14D, 0xE8}}},
      {0x1FF000,
       0x01,
       "Stadium sum of half-bank 255 (0x1FE000-0x1FFFFF): 0xF97D -> 0xF97E\n"
       "Stadium CRC (0x1FFDFE): 0x14D3 -> 0x6AFB\n"
       "global checksum (0x14E): 0x02C3 -> 0x0343\n",
       {{0x14E, 0x03}, {0x14F, 0x43}, {0x1FFDFE, 0x6A}, {0x1FFDFF, 0xFB}, {0x1FFFFF, 0x7E}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ProgramOptions options;
    options.rom_path = dir.File("example.gbc");
    Bytes edited = c.image();
    if (c.offset != 0) edited[c.offset] = c.value;
    WriteFileBytes(*options.rom_path, edited);
    EXPECT_EQ(FixChecksums(options), c.report) << std::hex << c.offset;
    const Bytes fixed = ReadFileBytes(*options.rom_path);
    std::vector<std::pair<std::size_t, std::uint8_t>> written;
    for (std::size_t at : DiffOffsets(edited, fixed)) written.push_back({at, fixed[at]});
    EXPECT_EQ(written, c.written) << std::hex << c.offset;
    // A second run finds them all holding.
    EXPECT_EQ(FixChecksums(options), "All checksums hold; nothing was written.\n");
  }
}

TEST(SharingFixChecksums, AStadiumBlockInAnImageOfAnotherSizeIsLeftAlone) {
  // Its half-bank sums cover 2 MiB; in a 4 MiB image the block is not at the
  // end, and the zeros after it change no other sum.
  TempDir dir;
  ProgramOptions options;
  options.rom_path = dir.File("big.gbc");
  Bytes image = ChecksumExample();
  image.resize(0x400000, 0);
  image[0x1FFE00] = 0;  // a stale sum, which stays
  WriteFileBytes(*options.rom_path, image);
  EXPECT_EQ(FixChecksums(options),
            "Stadium block at 0x1FFDF8 left alone: the image holds 4194304 bytes, not 2 MiB.\n"
            "global checksum (0x14E): 0x02C3 -> 0x02BF\n");
  Bytes expected = image;
  expected[0x14F] = 0xBF;
  EXPECT_EQ(ReadFileBytes(*options.rom_path), expected);
}

TEST(SharingFixChecksums, BackupAndPatchGoWithIt) {
  TempDir dir;
  ProgramOptions options;
  options.rom_path = dir.File("example.gbc");
  options.backup = true;
  options.patch_path = dir.File("fix.ips");
  Bytes edited = ChecksumExample();
  edited[0x13E] = 'X';
  WriteFileBytes(*options.rom_path, edited);
  const std::string report = FixChecksums(options);
  EXPECT_EQ(report.rfind("header checksum (0x14D): 0xFC -> 0xE8\ngsedit: backup made: ", 0), 0u)
      << report;
  const std::vector<std::string> entries = FolderEntries(dir.path());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(ReadFileBytes(dir.File(entries[1])), edited);
  EXPECT_EQ(ReadFileBytes(dir.File("fix.ips")),
            (Bytes{'P', 'A', 'T', 'C', 'H', 0x00, 0x01, 0x4D, 0x00, 0x01, 0xE8, 'E', 'O', 'F'}));
}

TEST(SharingFixChecksums, EveryFlushFailingEndsWithStatusOneAndTheReason) {
  // The image's one flush is at its close; the backup is flushed before the
  // first write, so a backup that cannot be flushed leaves the image
  // untouched and no copy behind.
  struct Case {
    bool backup;
    bool patch;
    std::string says;  // the message, "$" standing for the image's name
    bool written;      // the field went into the image
  };
  const std::vector<Case> cases = {
      {false, false,
       "header checksum (0x14D): 0xFC -> 0xE8\n"
       "gsedit: $: cannot write to the disk: Input/output error\n",
       true},
      {false, true,
       "header checksum (0x14D): 0xFC -> 0xE8\n"
       "gsedit: $: cannot write to the disk: Input/output error\n"
       "gsedit: no patch was written: cannot write $.ips: Input/output error\n",
       true},
      {true, false,
       "gsedit: cannot make the backup $.YYYYMMDD-HHMMSS.bak: Input/output error; nothing was "
       "written to $\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    TempDir dir;
    ProgramOptions options;
    options.rom_path = dir.File("example.gbc");
    options.backup = c.backup;
    if (c.patch) options.patch_path = dir.File("example.gbc.ips");
    Bytes edited = ChecksumExample();
    edited[0x13E] = 'X';
    WriteFileBytes(*options.rom_path, edited);
    std::string message;
    int status = kExitOk;
    g_failing_syncs = true;
    try {
      FixChecksums(options);
    } catch (const ProgramExit& exit) {
      status = exit.status;
      message = exit.message;
    }
    g_failing_syncs = false;
    EXPECT_EQ(status, kExitFailure);
    message =
        std::regex_replace(message, std::regex(R"(\.\d{8}-\d{6}\.bak)"), ".YYYYMMDD-HHMMSS.bak");
    EXPECT_EQ(message, std::regex_replace(c.says, std::regex(R"(\$)"), *options.rom_path));
    Bytes expected = edited;
    if (c.written) expected[0x14D] = 0xE8;
    EXPECT_EQ(ReadFileBytes(*options.rom_path), expected);
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"example.gbc"}));
  }
}

TEST(SharingFixChecksums, FilesItCannotMendAreRefusedUntouched) {
  TempDir dir;
  struct Case {
    std::string name;
    Bytes bytes;
    std::string says;
  };
  for (const Case& c :
       {Case{"short.gbc", Bytes(0x14F, 0),
             "short.gbc: too short for a Game Boy ROM image (335 bytes, no header)"},
        Case{"missing.gbc",
             {},
             "missing.gbc: cannot open for reading and writing: No such file or directory"}}) {
    ProgramOptions options;
    options.rom_path = dir.File(c.name);
    if (!c.bytes.empty()) WriteFileBytes(*options.rom_path, c.bytes);
    try {
      FixChecksums(options);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, kExitFailure);
      EXPECT_NE(exit.message.find(c.says), std::string::npos) << exit.message;
    }
    EXPECT_EQ(ReadFileBytes(*options.rom_path), c.bytes) << c.name;
  }
  EXPECT_FALSE(fs::exists(dir.File("missing.gbc")));
}

}  // namespace
}  // namespace gsedit::testing
