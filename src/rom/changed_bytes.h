#pragma once
// A change of scattered bytes as one write over their span.

#include <cstdint>
#include <utility>
#include <vector>

#include "rom/rom_file.h"

namespace gsedit {

using ByteChanges = std::vector<std::pair<long long, std::uint8_t>>;  // (offset, value)

// Writes the changed bytes in one write over their span, the bytes between
// them as memory holds them. Nothing when empty.
void WriteChangedBytes(RomFile& rom, ByteChanges changes);

}  // namespace gsedit
