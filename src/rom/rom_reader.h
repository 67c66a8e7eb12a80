#pragma once
// Reads the open ROM forward from an offset, a block at a time, and tells when
// the file ends, so walks and scans stop there instead of reading zeros past it.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "rom/rom_file.h"

namespace gsedit {

class RomReader {
 public:
  RomReader(const RomFile& rom, long long offset) : rom_(rom), next_(offset) {}

  bool AtEnd() const { return next_ >= rom_.size(); }
  // The 0-based offset of the byte that Next() gives.
  long long offset() const { return next_; }
  void MoveTo(long long offset) { next_ = offset; }
  // The byte at offset(), which then moves on by one. Not at the end.
  std::uint8_t Next() {
    if (next_ < block_start_ || next_ >= block_start_ + static_cast<long long>(block_.size())) {
      block_start_ = next_;
      block_ = rom_.ReadAt(next_, static_cast<int>(std::min(kBlock, rom_.size() - next_)));
    }
    return block_[static_cast<std::size_t>(next_++ - block_start_)];
  }

 private:
  static constexpr long long kBlock = 4096;
  const RomFile& rom_;
  long long next_;
  long long block_start_ = 0;
  std::vector<std::uint8_t> block_;
};

}  // namespace gsedit
