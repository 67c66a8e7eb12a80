#include "rom/rom_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "console/console.h"
#include "console/file_name_display.h"

namespace gsedit {
namespace {

constexpr long long kLastPosition = INT_MAX;  // positions are signed 32-bit values

[[noreturn]] void ProgrammingError(const std::string& what) {
  throw ProgramExit{kExitInternal, "internal error: RomFile " + what};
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

void RomFile::Open(const std::string& name) {
  if (fd_ >= 0) ProgrammingError("opened twice");
  name_ = name;
  shown_name_ = FileNameForMessage(name);
  // Never O_CREAT: a name that does not exist must not leave a file behind.
  const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) Fail("cannot open for reading and writing", errno);
  fd_ = fd;
  try {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) throw RomError(shown_name_ + " is open in another gsedit");
      Fail("cannot lock", errno);
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail("cannot read", errno);
    // Positions end at 2 GiB; a file beyond them (a disk image, a video
    // picked by mistake) cannot be an image, and reading it in would exhaust
    // the memory.
    if (info.st_size > kLastPosition) {
      throw RomError(shown_name_ + ": too large for a Game Boy ROM image (" +
                     std::to_string(info.st_size) + " bytes)");
    }
    bytes_.assign(static_cast<std::size_t>(info.st_size), 0);
    std::size_t done = 0;
    while (done < bytes_.size()) {
      const ssize_t got =
          ::pread(fd_, bytes_.data() + done, bytes_.size() - done, static_cast<off_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        Fail("cannot read", errno);
      }
      if (got == 0) break;  // shrank under us: keep what is there
      done += static_cast<std::size_t>(got);
    }
    bytes_.resize(done);
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    bytes_.clear();
    throw;
  }
}

std::vector<std::uint8_t> RomFile::ReadBytes(long long position, int count) const {
  if (position < 1 || position > kLastPosition || count < 0) {
    ProgrammingError("read at position " + std::to_string(position));
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(count), 0);
  const long long offset = position - 1;
  for (int i = 0; i < count; ++i) {
    const long long at = offset + i;
    if (at < size()) out[static_cast<std::size_t>(i)] = bytes_[static_cast<std::size_t>(at)];
  }
  return out;
}

int RomFile::ReadByte(long long position) const {
  if (position < 1 || position > kLastPosition) {
    ProgrammingError("read at position " + std::to_string(position));
  }
  return position <= size() ? bytes_[static_cast<std::size_t>(position - 1)] : 0;
}

void RomFile::WriteBytes(long long position, std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) ProgrammingError("write to a closed file");
  if (position < 1 || position > kLastPosition) {
    ProgrammingError("write at position " + std::to_string(position));
  }
  if (bytes.empty()) return;
  CheckUnchangedByOthers();
  const auto offset = static_cast<std::size_t>(position - 1);
  const std::size_t old_size = bytes_.size();
  // A write past the end: the host fills the gap in the file with zeros, and
  // so does the copy in memory.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", errno);
    }
    if (put == 0) Fail("cannot write", EIO);
    done += static_cast<std::size_t>(put);
  }
  if (offset + bytes.size() > old_size) bytes_.resize(offset + bytes.size(), 0);
  std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
}

void RomFile::CheckUnchangedByOthers() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail("cannot write", errno);
  if (info.st_nlink == 0) throw RomError(shown_name_ + ": the file was removed by another program");
  if (S_ISREG(info.st_mode) && info.st_size != size()) {
    throw RomError(shown_name_ + ": the file was changed by another program (it now holds " +
                   std::to_string(info.st_size) + " bytes, not " + std::to_string(size()) + ")");
  }
}

void RomFile::WriteByte(long long position, int value) {
  if (value < 0 || value > 255) ProgrammingError("byte value " + std::to_string(value));
  const std::uint8_t byte = static_cast<std::uint8_t>(value);
  WriteBytes(position, std::span<const std::uint8_t>(&byte, 1));
}

void RomFile::Sync() {
  if (fd_ < 0) return;
  if (::fsync(fd_) != 0) Fail("cannot write to the disk", errno);
}

void RomFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  const int synced = ::fsync(fd);
  const int sync_error = errno;
  const int closed = ::close(fd);
  const int close_error = errno;
  if (synced != 0) Fail("cannot write to the disk", sync_error);
  if (closed != 0) Fail("cannot close", close_error);
}

}  // namespace gsedit
