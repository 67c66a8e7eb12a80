#pragma once
// The one open ROM image. Read into memory once; reads are served from memory,
// every write goes into the file at once and into memory. Positions are
// 1-based (0-based offset + 1).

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

class RomFile {
 public:
  RomFile() = default;
  RomFile(const RomFile&) = delete;
  RomFile& operator=(const RomFile&) = delete;
  ~RomFile();

  // Opens an existing file for reading and writing, never creating it, and
  // takes an advisory lock. Throws RomError.
  void Open(const std::string& name);
  // Bytes past the end of the file read as 0.
  std::vector<std::uint8_t> ReadBytes(long long position, int count) const;
  int ReadByte(long long position) const;
  // A write past the end grows the file (zeros fill the gap). Throws RomError.
  void WriteBytes(long long position, std::span<const std::uint8_t> bytes);
  void WriteByte(long long position, int value);
  // Flushes the file to the disk. Throws RomError.
  void Sync();
  void Close();

  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  // Bytes in the file (as this program knows it).
  long long size() const { return static_cast<long long>(bytes_.size()); }

 private:
  void Fail(const std::string& what, int error) const;
  // Refuses to write into a file that another program removed or cut short
  // meanwhile: the write would go nowhere, or grow a file of zeros.
  void CheckUnchangedByOthers() const;

  int fd_ = -1;
  std::string name_;
  std::string shown_name_;  // the name as messages print it
  std::vector<std::uint8_t> bytes_;
};

}  // namespace gsedit
