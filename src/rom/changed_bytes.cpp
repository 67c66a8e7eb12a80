/*
 * Folds scattered byte edits into one read, a patch in memory and one write back.
 */
#include "rom/changed_bytes.h"

#include <algorithm>

namespace gsedit {

void WriteChangedBytes(RomFile& rom, ByteChanges changes) {
  if (changes.empty()) return;
  const auto [first, last] = std::minmax_element(changes.begin(), changes.end());
  const long long start = first->first;
  // Both ends count: offsets 10 and 13 read 4 bytes.
  std::vector<std::uint8_t> block = rom.ReadAt(start, static_cast<int>(last->first - start + 1));
  // Applied in list order, so the later of two changes to one offset wins.
  for (const auto& [offset, value] : changes)
    block[static_cast<std::size_t>(offset - start)] = value;
  rom.WriteAt(start, block);
}

}  // namespace gsedit
