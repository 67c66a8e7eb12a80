/*
 * Makes the backup and the patch that go with a run, each as a file synced together with its
 * folder. RunSharing checks the patch's path when it is made, keeps the image's bytes in Opened,
 * copies them to a backup in BeforeFirstWrite, and in Finish builds the patch from those bytes and
 * the image's final ones. The calls must come in that order, since both files depend on the bytes
 * kept by Opened.
 */
#include "flow/sharing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "console/console.h"
#include "console/file_name_display.h"
#include "core/exit.h"

namespace gsedit {
namespace {

std::string Shown(const std::string& name) { return FileNameForMessage(name); }

// A bare file name has no parent path, and an empty string cannot be opened as a folder, so it
// becomes ".".
std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// A file is written whole as ".NAME.XXXXXX" in its folder, then renamed.
std::string TemporaryNameOf(const std::string& path) {
  return FolderOf(path) + "/." + std::filesystem::path(path).filename().string() + ".XXXXXX";
}
// The bytes the temporary name adds: two dots and six X's, 8 in all. Where names may hold 255
// bytes, the file's own name may have 247.
constexpr std::size_t kTemporaryNameExtra = std::string_view("..XXXXXX").size();

// Writes every byte; false with errno set on failure.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so each round goes on from what is done. A call
    // interrupted by a signal is simply repeated.
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Treated as an I/O error, since a write that makes no progress would keep the loop going
    // forever.
    if (put == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// A new name in a folder reaches the disk only once the folder is synced.
// Some file systems cannot sync a folder (EINVAL): nothing more can be done.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  // close may change errno, and callers read it for the reason of the fsync failure.
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

// Writes, syncs and closes a new file; on failure removes it and returns the errno.
int FillNewFile(int fd, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  int error = 0;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  // The file is closed whatever happened before, but a close error is reported only when no
  // earlier one explains the failure.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(name.c_str());
  return error;
}

std::string Stamp(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  // The stamp is eight digits, a hyphen and six digits, 15 characters, so it fits with its
  // terminator.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The longest name the folder takes (NAME_MAX unless it tells otherwise).
std::size_t NameMax(const std::string& folder) {
  const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 on an error or when there is no limit. Requiring more than the extra bytes
  // also keeps the caller's unsigned subtraction from wrapping round.
  return most > static_cast<long>(kTemporaryNameExtra) ? static_cast<std::size_t>(most) : NAME_MAX;
}

std::string FormatName(PatchFormat format) { return format == PatchFormat::kBps ? "BPS" : "IPS"; }

}  // namespace

std::string MakeBackup(const std::string& rom_name, const std::vector<std::uint8_t>& bytes,
                       std::time_t now) {
  struct stat info {};
  // The copy takes the image's permission bits, or 0644 when they cannot be read; the umask still
  // applies when the file is created.
  const mode_t mode = ::stat(rom_name.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
  const std::string stem = rom_name + "." + Stamp(now);
  for (int n = 0;; ++n) {
    const std::string name = stem + (n == 0 ? "" : "-" + std::to_string(n)) + ".bak";
    // O_EXCL makes the call fail on an existing name, so no earlier backup is overwritten. S_IRUSR
    // keeps the copy readable by its owner.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode | S_IRUSR);
    // A taken name leads to the next suffix, up to "-1000"; if that is taken as well, EEXIST is
    // reported like any other error.
    if (fd < 0 && errno == EEXIST && n < 1000) continue;
    int error = fd < 0 ? errno : FillNewFile(fd, name, bytes);
    if (error == 0 && !SyncFolder(FolderOf(name))) error = errno;
    if (error != 0) {
      throw RomError("cannot make the backup " + Shown(name) + ": " + std::strerror(error) +
                     "; nothing was written to " + Shown(rom_name));
    }
    return name;
  }
}

void WriteFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string folder = FolderOf(path);
  // The temporary file lies in the target's own folder, so the rename stays within one file
  // system. mkstemp replaces the X's in this string, which then holds the real name.
  std::string temporary = TemporaryNameOf(path);
  const int fd = ::mkstemp(temporary.data());
  // Always throws, so no code after a call to it runs.
  const auto fail = [&](int error) {
    throw RomError("cannot write " + Shown(path) + ": " + std::strerror(error));
  };
  if (fd < 0) fail(errno);
  // mkstemp makes the file private; a patch is made to be shared, and one
  // that replaces another keeps its mode.
  struct stat old {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    mode = old.st_mode & 07777;
  } else {
    // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  // FillNewFile closes the descriptor and removes the file when it fails, so the rename below is
  // the one step that needs its own cleanup.
  if (const int error = FillNewFile(fd, temporary, bytes); error != 0) fail(error);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    fail(error);
  }
  // The new file already has its final name here; a failure concerns whether that name has reached
  // the disk.
  if (!SyncFolder(folder)) fail(errno);
}

RunSharing::RunSharing(const ProgramOptions& options) : backup_(options.backup) {
  if (!options.patch_path) return;
  if (!PatchFormatOf(*options.patch_path, patch_format_)) {
    throw ProgramExit{kExitUsage, "gsedit: the patch name must end in .bps or .ips: " +
                                      Shown(*options.patch_path)};
  }
  std::error_code ignored;
  const std::string path = std::filesystem::absolute(*options.patch_path, ignored).string();
  const std::string folder = FolderOf(path);
  struct stat info {};
  // Gathers what is wrong with the folder for one message below; faults of the patch name itself
  // throw at once with their own text.
  int error = 0;
  if (::stat(folder.c_str(), &info) != 0) {
    error = errno;
  } else if (!S_ISDIR(info.st_mode)) {
    // Creating a file in a folder needs both write and search permission on it.
    error = ENOTDIR;
  } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = errno;
  } else if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    throw ProgramExit{kExitFailure, "gsedit: cannot write the patch " + Shown(*options.patch_path) +
                                        ": " + std::strerror(EISDIR)};
  } else if (const std::size_t most = NameMax(folder) - kTemporaryNameExtra;
             std::filesystem::path(path).filename().string().size() > most) {
    // Found out only at the end otherwise, when the run's patch is lost.
    throw ProgramExit{kExitFailure, "gsedit: cannot write the patch " + Shown(*options.patch_path) +
                                        ": " + std::strerror(ENAMETOOLONG) + " (at most " +
                                        std::to_string(most) +
                                        " bytes, for the temporary name it is written under)"};
  }
  if (error != 0) {
    throw ProgramExit{kExitFailure, "gsedit: cannot write the patch " + Shown(*options.patch_path) +
                                        ": its folder " + Shown(folder) + ": " +
                                        std::strerror(error)};
  }
  // Set after every check has passed, so the other methods can take its presence to mean that a
  // patch is wanted and its path was accepted.
  patch_path_ = path;
}

void RunSharing::Opened(const RomFile& rom) {
  // A file refused here gets no patch at the end: it could be the file itself.
  if (!backup_ && !patch_path_) {
    opened_ = true;
    return;
  }
  if (patch_path_ && patch_format_ == PatchFormat::kIps &&
      static_cast<std::size_t>(rom.size()) > kIpsLimit) {
    throw RomError(Shown(rom.name()) + ": an IPS patch cannot reach past 16 MiB (the file holds " +
                   std::to_string(rom.size()) + " bytes); name the patch .bps");
  }
  struct stat rom_info {
  }, patch_info{};
  // Device and inode numbers find the same file under another spelling, a link or a hard link. A
  // patch that does not exist yet fails its stat and passes.
  if (patch_path_ && ::stat(rom.name().c_str(), &rom_info) == 0 &&
      ::stat(patch_path_->c_str(), &patch_info) == 0 && rom_info.st_dev == patch_info.st_dev &&
      rom_info.st_ino == patch_info.st_ino) {
    throw RomError(Shown(rom.name()) +
                   ": the patch would replace the image itself; name another file");
  }
  as_opened_ = rom.ReadAt(0, static_cast<int>(rom.size()));
  opened_ = true;
}

void RunSharing::BeforeFirstWrite(const RomFile& rom) {
  // The stored name doubles as the mark that the backup is made, so later calls do nothing.
  if (!backup_ || backup_name_) return;
  const std::string name = MakeBackup(rom.name(), as_opened_, std::time(nullptr));
  std::error_code ignored;
  backup_name_ = std::filesystem::absolute(name, ignored).string();
}

std::string RunSharing::Finish(const RomFile& rom, int& status) {
  std::string notes;
  if (backup_name_) notes += "gsedit: backup made: " + Shown(*backup_name_) + "\n";
  if (!opened_ || !patch_path_) return notes;
  try {
    const std::vector<std::uint8_t> patch = MakePatch(patch_format_, as_opened_, rom.bytes());
    WriteFileWhole(*patch_path_, patch);
    notes += "gsedit: patch written: " + Shown(*patch_path_) + " (" + FormatName(patch_format_) +
             ", " + std::to_string(patch.size()) + " bytes)\n";
  } catch (const std::runtime_error& error) {
    notes += "gsedit: no patch was written: " + std::string(error.what()) + "\n";
    // A failure the run already had keeps its own status.
    if (status == kExitOk) status = kExitFailure;
  }
  return notes;
}

}  // namespace gsedit
