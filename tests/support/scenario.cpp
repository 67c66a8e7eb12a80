/*
 * Runs the whole program on an image kept in a temporary folder, then compares the file on disk
 * with the bytes it started from. The constructor writes the image, a run plays the keys already
 * scripted on the host, and the change check reads the file again, so it sees only what reached
 * the disk.
 */
#include "support/scenario.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/exit.h"
#include "flow/program.h"

namespace gsedit::testing {

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so it needs this writable string, which
  // afterwards holds the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "gsedit-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  // Opening at the end makes tellg give the size. A file that cannot be opened yields an empty
  // vector, just as an empty file does.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::size_t> DiffOffsets(const std::vector<std::uint8_t>& a,
                                     const std::vector<std::uint8_t>& b) {
  std::vector<std::size_t> diff;
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Sizes 3 and 5 always report offsets 3 and 4, and the size tests come first so neither vector
    // is read past its end.
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) diff.push_back(i);
  }
  return diff;
}

std::vector<std::size_t> OutsideRanges(const std::vector<std::size_t>& diff,
                                       const std::vector<ByteRange>& ranges) {
  std::vector<std::size_t> outside;
  for (std::size_t offset : diff) {
    bool inside = false;
    for (const ByteRange& r : ranges) inside = inside || (offset >= r.first && offset <= r.last);
    if (!inside) outside.push_back(offset);
  }
  return outside;
}

Scenario::Scenario(std::vector<std::uint8_t> image, std::string file_name)
    : path_(dir_.File(file_name)), original_(std::move(image)) {
  WriteFileBytes(path_, original_);
}

int Scenario::Run() { return Run(ProgramOptions{}); }

int Scenario::Run(ProgramOptions options) {
  options.rom_path = path_;
  try {
    return RunProgram(console, options);
  } catch (const ProgramExit& exit) {
    exit_message_ = exit.message;
    return exit.status;
  } catch (const ScriptEnded& ended) {
    // Running out of keys is an ordinary end, -1, but hitting the poll limit must fail the test.
    if (ended.poll_limit)
      throw std::runtime_error("the run polled past its limit (a runaway loop)");
    return -1;
  }
}

int Scenario::RunWithSelector(ProgramOptions options) {
  // The working directory belongs to the whole process, so each way out below restores it;
  // otherwise later tests would run inside a folder about to be deleted.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  int status = -1;
  try {
    status = RunProgram(console, options);
  } catch (const ProgramExit& exit) {
    exit_message_ = exit.message;
    status = exit.status;
  } catch (const ScriptEnded& ended) {
    std::filesystem::current_path(previous);
    if (ended.poll_limit)
      throw std::runtime_error("the run polled past its limit (a runaway loop)");
    return -1;
  } catch (...) {
    std::filesystem::current_path(previous);
    throw;
  }
  std::filesystem::current_path(previous);
  return status;
}

std::vector<std::size_t> Scenario::UnexpectedChanges(const std::vector<ByteRange>& allowed) const {
  std::vector<ByteRange> ranges = allowed;
  // The credit patch is allowed in every check, so callers list only the ranges their own edits
  // may touch.
  ranges.push_back(kCreditPatchRange);
  return OutsideRanges(DiffOffsets(original_, Bytes()), ranges);
}

}  // namespace gsedit::testing
