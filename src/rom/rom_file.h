#pragma once
// The one open ROM image. Read into memory; reads are served from memory,
// every write goes into the file at once and into memory. A write sends only
// the bytes that differ from memory, in one system call, and only onto bytes
// that still hold what this program last saw there. Offsets are 0-based file
// offsets, the numbers the disassembly and --info print.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace gsedit {

// A failure of the open ROM file: names the file and the reason. Fatal.
class RomError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A write asked of a file opened read-only. The editors check first and never
// get here; reaching it is a fault caught as a fatal file failure that wrote
// nothing.
class ReadOnlyError : public RomError {
 public:
  using RomError::RomError;
};

// How the file is opened: for reading and writing under an exclusive lock, or
// for reading only under a shared one (every write refused).
enum class RomAccess { kReadWrite, kReadOnly };

class RomFile {
 public:
  RomFile() = default;
  RomFile(const RomFile&) = delete;
  RomFile& operator=(const RomFile&) = delete;
  ~RomFile();

  // Opens an existing regular file, never creating it, and takes an advisory
  // lock (exclusive for reading and writing, shared for reading only). Throws
  // RomError.
  void Open(const std::string& name, RomAccess access = RomAccess::kReadWrite);
  // A copy of an image in memory only, under a name for messages: reads and
  // writes act on memory and never reach a file. Changes are gathered on it
  // before they go into the file in one write.
  void OpenCopy(const std::string& name, std::span<const std::uint8_t> bytes);
  // Reads the file again when another program changed it (or put another
  // file under its name) since this program last read or wrote it. Returns
  // whether it did. A file cut short meanwhile is refused. Throws RomError.
  bool RefreshIfChanged();
  // Bytes past the end of the file read as 0.
  std::vector<std::uint8_t> ReadAt(long long offset, int count) const;
  int ByteAt(long long offset) const;
  // A little-endian 16-bit value (the games' addresses).
  int WordAt(long long offset) const { return ByteAt(offset) | ByteAt(offset + 1) << 8; }
  // Writes the span from the first to the last byte that differs from memory,
  // in one call (nothing when nothing differs), its space reserved first.
  // Refuses, writing nothing, a write that reaches past the end of the file
  // (the file never grows) and one onto bytes the file under the span no
  // longer holds as memory does. When the file system takes only part of the
  // span, the old bytes go back from memory and the error tells whether they
  // did. Throws RomError; on a file opened read-only, ReadOnlyError for every
  // call.
  void WriteAt(long long offset, std::span<const std::uint8_t> bytes);
  void WriteByteAt(long long offset, int value);
  // Flushes the file to the disk (nothing for a read-only file). Throws RomError.
  void Sync();
  void Close();

  bool is_open() const { return fd_ >= 0 || in_memory_; }
  bool read_only() const { return access_ == RomAccess::kReadOnly; }
  const std::string& name() const { return name_; }
  // Bytes in the file (as this program knows it).
  long long size() const { return static_cast<long long>(bytes_.size()); }
  // The bytes as this program knows them; valid until the next write or re-read.
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  void Fail(const std::string& what, int error) const;
  // What tells that another program changed the file.
  struct Stamp {
    unsigned long long device = 0, inode = 0;
    long long size = 0, mtime_s = 0, mtime_ns = 0, ctime_s = 0, ctime_ns = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp StampNow() const;
  // Opens `name_` as `access_` asks and locks it; returns the descriptor.
  int OpenLocked() const;
  // Reads the file from `at` into `into` up to its end; how many bytes came.
  std::size_t PreadInto(std::span<std::uint8_t> into, std::size_t at) const;
  // Reads the whole file into memory and notes its stamp.
  void Load();
  // Refuses to write into a file that another program removed, cut short or
  // put another file in the place of (its name now leads elsewhere) meanwhile:
  // the write would go nowhere, grow a file of zeros, or land in a file the
  // name no longer gives. Also when the bytes in [first, last] are no longer
  // those in memory.
  void CheckUnchangedByOthers(std::size_t first, std::size_t last);
  // Makes sure the file system has the space for [at, at + count) before a
  // byte of it is written (a sparse or copy-on-write file takes new space
  // even inside its size). Throws RomError when it has not.
  void ReserveSpace(std::size_t at, std::size_t count) const;
  // Writes [at, at + count) from `from` with as many calls as the system
  // takes; how many bytes went in before a call failed (errno set then).
  std::size_t PwriteFrom(const std::uint8_t* from, std::size_t count, std::size_t at) const;

  int fd_ = -1;
  RomAccess access_ = RomAccess::kReadWrite;
  Stamp stamp_;
  // Another program changed the file since it was last read: read it again
  // at the next refresh, even though this program has written since.
  bool stale_ = false;
  std::string name_;
  std::string shown_name_;  // the name as messages print it
  std::vector<std::uint8_t> bytes_;
  bool in_memory_ = false;  // OpenCopy: no file behind the bytes
};

}  // namespace gsedit
