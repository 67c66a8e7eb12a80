#include "rom/rom_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "console/file_name_display.h"
#include "core/exit.h"
#include "core/hex.h"

namespace gsedit {
namespace {

constexpr long long kLastOffset = INT_MAX - 1;  // offsets below 2 GiB

[[noreturn]] void ProgrammingError(const std::string& what) {
  throw ProgramExit{kExitInternal, "internal error: RomFile " + what};
}

// The same file (device and inode) as `path`.
bool SameFile(const std::string& path, const struct stat& other) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && info.st_dev == other.st_dev &&
         info.st_ino == other.st_ino;
}

// Whether the flock lock on the file is held by a gsedit: this process, or one
// running the same program file or named so. flock tells no holder; the
// kernel's lock list gives its process for the file's device and inode. A
// holder that cannot be told counts as another program.
bool LockHeldByGsedit(const struct stat& file) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; waiters carry "->".
    std::istringstream fields(line);
    std::string number, kind, mode, access, where;
    long pid = 0;
    if (!(fields >> number >> kind >> mode >> access >> pid >> where) || kind != "FLOCK") continue;
    unsigned major_number = 0, minor_number = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major_number, &minor_number, &inode) != 3 ||
        major_number != major(file.st_dev) || minor_number != minor(file.st_dev) ||
        inode != file.st_ino || pid <= 0) {
      continue;
    }
    if (pid == ::getpid()) return true;
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat self {};
    if (::stat("/proc/self/exe", &self) == 0 && SameFile(proc + "/exe", self)) return true;
    std::string comm;
    std::getline(std::ifstream(proc + "/comm"), comm);
    return comm == "gsedit";
  }
  return false;
}

}  // namespace

RomFile::~RomFile() {
  // A failing final sync cannot be reported from a destructor; Close() is the
  // place where it is, and every normal way out calls it first.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void RomFile::Fail(const std::string& what, int error) const {
  throw RomError(shown_name_ + ": " + what + ": " + std::strerror(error));
}

int RomFile::OpenLocked() const {
  // Never O_CREAT: a name that does not exist must not leave a file behind.
  // O_NONBLOCK: a named pipe must not hang the open.
  const bool read_only = access_ == RomAccess::kReadOnly;
  const int fd =
      ::open(name_.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    Fail(read_only ? "cannot open for reading" : "cannot open for reading and writing", errno);
  try {
    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail("cannot read", errno);
    // A device, pipe or socket is no image: writing the credit patch into a
    // disk would destroy it.
    if (!S_ISREG(info.st_mode)) throw RomError(shown_name_ + ": not a regular file");
    // Readers share the file with each other, never with a writer.
    if (::flock(fd, (read_only ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) Fail("cannot lock", errno);
      if (LockHeldByGsedit(info)) throw RomError(shown_name_ + " is open in another gsedit");
      throw RomError(shown_name_ + " is locked by another program");
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  return fd;
}

void RomFile::Open(const std::string& name, RomAccess access) {
  if (fd_ >= 0) ProgrammingError("opened twice");
  access_ = access;
  name_ = name;
  shown_name_ = FileNameForMessage(name);
  fd_ = OpenLocked();
  try {
    Load();
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    bytes_.clear();
    throw;
  }
}

void RomFile::OpenCopy(const std::string& name, std::span<const std::uint8_t> bytes) {
  if (is_open()) ProgrammingError("opened twice");
  access_ = RomAccess::kReadWrite;
  name_ = name;
  shown_name_ = FileNameForMessage(name);
  bytes_.assign(bytes.begin(), bytes.end());
  in_memory_ = true;
}

RomFile::Stamp RomFile::StampNow() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail("cannot read", errno);
  return {info.st_dev,          info.st_ino,         info.st_size,        info.st_mtim.tv_sec,
          info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

std::size_t RomFile::PreadInto(std::span<std::uint8_t> into, std::size_t at) const {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t got =
        ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(at + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void RomFile::Load() {
  const Stamp stamp = StampNow();
  // Offsets end at 2 GiB; a file beyond them (a disk image, a video picked
  // by mistake) cannot be an image, and reading it in would exhaust the
  // memory.
  if (stamp.size > kLastOffset + 1) {
    throw RomError(shown_name_ + ": too large for a Game Boy ROM image (" +
                   std::to_string(stamp.size) + " bytes)");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stamp.size), 0);
  bytes.resize(PreadInto(bytes, 0));  // shrank under us: keep what is there
  bytes_ = std::move(bytes);
  stamp_ = stamp;
  stale_ = false;
}

bool RomFile::RefreshIfChanged() {
  if (fd_ < 0) return false;  // closed, or a copy in memory
  // A program that saves by writing a new file and renaming it over the old
  // one leaves this descriptor on the removed file: the name is read instead.
  struct stat named {};
  if (::stat(name_.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
      (named.st_dev != stamp_.device || named.st_ino != stamp_.inode)) {
    const int fd = OpenLocked();
    ::close(fd_);
    fd_ = fd;
  } else if (!stale_ && StampNow() == stamp_) {
    return false;
  }
  // A file cut short is no image any more: the tables found in it would lie
  // past its end.
  if (const long long now = StampNow().size; now < size()) {
    throw RomError(shown_name_ + ": the file was changed by another program (it now holds " +
                   std::to_string(now) + " bytes, not " + std::to_string(size()) + ")");
  }
  Load();
  return true;
}

std::vector<std::uint8_t> RomFile::ReadAt(long long offset, int count) const {
  if (offset < 0 || offset > kLastOffset || count < 0) {
    ProgrammingError("read at offset " + std::to_string(offset));
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    const long long at = offset + i;
    if (at < size()) out[static_cast<std::size_t>(i)] = bytes_[static_cast<std::size_t>(at)];
  }
  return out;
}

int RomFile::ByteAt(long long offset) const {
  if (offset < 0 || offset > kLastOffset) {
    ProgrammingError("read at offset " + std::to_string(offset));
  }
  return offset < size() ? bytes_[static_cast<std::size_t>(offset)] : 0;
}

void RomFile::WriteAt(long long start, std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 && !in_memory_) ProgrammingError("write to a closed file");
  if (read_only()) throw ReadOnlyError(shown_name_ + ": opened read-only; nothing was written");
  if (start < 0 || start > kLastOffset) {
    ProgrammingError("write at offset " + std::to_string(start));
  }
  if (bytes.empty()) return;
  const auto offset = static_cast<std::size_t>(start);
  // An image has the size it has: bytes past its end would make a file of
  // zeros with scraps of tables in it.
  if (offset >= bytes_.size() || bytes.size() > bytes_.size() - offset) {
    throw RomError(shown_name_ + ": the write to " + Hex(offset, 6) + "-" +
                   Hex(offset + bytes.size() - 1, 6) + " reaches past the end of the file (" +
                   std::to_string(bytes_.size()) + " bytes); nothing was written");
  }
  if (in_memory_) {
    std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
    return;
  }
  std::size_t first = 0;
  while (first < bytes.size() && bytes_[offset + first] == bytes[first]) ++first;
  if (first == bytes.size()) return;
  std::size_t last = bytes.size() - 1;
  while (bytes_[offset + last] == bytes[last]) --last;
  CheckUnchangedByOthers(offset + first, offset + last);

  // One call for the whole span, so a kill leaves all of it or none.
  const std::span<const std::uint8_t> span = bytes.subspan(first, last - first + 1);
  const std::size_t at = offset + first;
  ReserveSpace(at, span.size());
  const std::size_t done = PwriteFrom(span.data(), span.size(), at);
  if (done < span.size()) {
    const int error = errno;
    std::string outcome = "; nothing was written";
    if (done > 0) {
      // Memory still holds the old bytes of the part that went in.
      const std::size_t restored = PwriteFrom(bytes_.data() + at, done, at);
      outcome = restored == done
                    ? "; the old bytes were written back"
                    : "; the old bytes could not be written back: the file is damaged between " +
                          Hex(at + restored, 6) + " and " + Hex(at + done - 1, 6);
    }
    throw RomError(shown_name_ + ": cannot write: " + std::strerror(error) + outcome);
  }
  std::memcpy(bytes_.data() + at, span.data(), span.size());
  stamp_ = StampNow();
}

std::size_t RomFile::PwriteFrom(const std::uint8_t* from, std::size_t count, std::size_t at) const {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::pwrite(fd_, from + done, count - done, static_cast<off_t>(at + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  return done;
}

void RomFile::ReserveSpace(std::size_t at, std::size_t count) const {
  int result = 0;
  do {
    result =
        ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at), static_cast<off_t>(count));
  } while (result != 0 && errno == EINTR);
  // A file system that cannot reserve space (EOPNOTSUPP) is written as it is.
  if (result == 0 || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return;
  throw RomError(shown_name_ + ": cannot write: " + std::strerror(errno) + "; nothing was written");
}

void RomFile::CheckUnchangedByOthers(std::size_t first, std::size_t last) {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail("cannot write", errno);
  // The name must still lead to this file. A program that saves by renaming
  // a new file over the name leaves this one behind, and alive under any
  // second name (a hard link): the write would land there, not in the file
  // the name now gives.
  struct stat named {};
  if (::stat(name_.c_str(), &named) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) Fail("cannot write", errno);
    throw RomError(shown_name_ + ": the file was removed by another program");
  }
  if (named.st_dev != info.st_dev || named.st_ino != info.st_ino) {
    throw RomError(shown_name_ +
                   ": another program put another file under this name; nothing was written");
  }
  if (info.st_size != size()) {
    throw RomError(shown_name_ + ": the file was changed by another program (it now holds " +
                   std::to_string(info.st_size) + " bytes, not " + std::to_string(size()) + ")");
  }
  if (StampNow() != stamp_) stale_ = true;
  std::vector<std::uint8_t> on_disk(last - first + 1);
  if (PreadInto(on_disk, first) != on_disk.size() ||
      !std::equal(on_disk.begin(), on_disk.end(), bytes_.begin() + static_cast<long>(first))) {
    throw RomError(shown_name_ +
                   ": the file was changed by another program where this change goes; nothing "
                   "was written");
  }
}

void RomFile::WriteByteAt(long long offset, int value) {
  if (value < 0 || value > 255) ProgrammingError("byte value " + std::to_string(value));
  const std::uint8_t byte = static_cast<std::uint8_t>(value);
  WriteAt(offset, std::span<const std::uint8_t>(&byte, 1));
}

void RomFile::Sync() {
  if (fd_ < 0 || read_only()) return;
  if (::fsync(fd_) != 0) Fail("cannot write to the disk", errno);
}

void RomFile::Close() {
  in_memory_ = false;
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  const int synced = read_only() ? 0 : ::fsync(fd);
  const int sync_error = errno;
  const int closed = ::close(fd);
  const int close_error = errno;
  if (synced != 0) Fail("cannot write to the disk", sync_error);
  if (closed != 0) Fail("cannot close", close_error);
}

}  // namespace gsedit
