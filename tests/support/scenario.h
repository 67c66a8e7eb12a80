#pragma once
// A whole run of the program through the scripted frontend, on a ROM image
// written into a temporary folder.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "flow/program.h"
#include "support/scripted_host.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {

// Inclusive byte range [first, last] of 0-based offsets.
struct ByteRange {
  std::size_t first;
  std::size_t last;
};

inline constexpr ByteRange kCreditPatchRange{fixture::kCopyrightTilesOffset,
                                             fixture::kCopyrightLastByte};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Offsets where two images differ (a longer image's extra bytes count).
std::vector<std::size_t> DiffOffsets(const std::vector<std::uint8_t>& a,
                                     const std::vector<std::uint8_t>& b);
// The offsets of `diff` that lie outside every range.
std::vector<std::size_t> OutsideRanges(const std::vector<std::size_t>& diff,
                                       const std::vector<ByteRange>& ranges);

class Scenario {
 public:
  explicit Scenario(std::vector<std::uint8_t> image, std::string file_name = "rom.gbc");

  ScriptedHost host;
  Console console{host};

  // Runs the program on the image (given on the command line); returns the
  // exit status (also of a ProgramExit, whose message is kept), or -1 when
  // the script ended while the program was running.
  int Run();
  // The same with these options (--backup, --patch); the image is FILE.
  int Run(ProgramOptions options);
  // Runs the program with no file argument, in the temporary folder.
  int RunWithSelector(ProgramOptions options = {});

  const std::vector<std::uint8_t>& original() const { return original_; }
  std::vector<std::uint8_t> Bytes() const { return ReadFileBytes(path_); }
  // Changed offsets outside the credit patch and the given ranges.
  std::vector<std::size_t> UnexpectedChanges(const std::vector<ByteRange>& allowed = {}) const;
  const std::string& path() const { return path_; }
  const TempDir& dir() const { return dir_; }
  const std::string& exit_message() const { return exit_message_; }
  // The screen as it is now.
  Snapshot Screen() const { return Capture(console); }

 private:
  TempDir dir_;
  std::string path_;
  std::vector<std::uint8_t> original_;
  std::string exit_message_;
};

}  // namespace gsedit::testing
