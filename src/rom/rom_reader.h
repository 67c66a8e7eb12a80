#pragma once
// Reads the open ROM forward from an offset and tells when the walk ends: at
// the end of the file, or at a limit the table sets (the end of its bank), so
// walks and scans stop there instead of reading zeros past it.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "rom/rom_file.h"

namespace gsedit {

class RomReader {
 public:
  RomReader(const RomFile& rom, long long offset,
            long long limit = std::numeric_limits<long long>::max())
      : rom_(rom), next_(offset), limit_(limit) {}

  bool AtEnd() const { return next_ >= std::min(rom_.size(), limit_); }
  // The 0-based offset of the byte that Next() gives.
  long long offset() const { return next_; }
  void MoveTo(long long offset) { next_ = offset; }
  // The byte at offset(), which then moves on by one. Not at the end.
  std::uint8_t Next() { return rom_.bytes()[static_cast<std::size_t>(next_++)]; }

 private:
  const RomFile& rom_;
  long long next_;
  long long limit_;
};

}  // namespace gsedit
