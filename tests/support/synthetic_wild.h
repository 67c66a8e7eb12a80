#pragma once
// The wild Pokemon lists of the synthetic images: Johto, Kanto and swarm,
// grass and water, made-up but well formed, at each layout's places in bank
// 0x0A, with the code that points at them. Crystal's records use Crystal's
// own map numbers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/synthetic_rom.h"

namespace gsedit::fixture {

struct WildListFacts {
  std::size_t offset = 0;       // the first record
  std::size_t record_size = 0;  // 47 grass, 9 water
  std::vector<Bytes> records;   // each record's bytes; the list's 0xFF follows the last
  std::size_t end() const { return offset + records.size() * record_size + 1; }
};

struct WildFacts {
  // Johto grass, Johto water, Kanto grass, Kanto water, swarm grass, swarm water.
  std::array<WildListFacts, 6> lists;
  std::size_t grass_code = 0;  // 21 S S 01 2F 00 CD ?? ?? D8 21 J J 11 K K CD ?? ?? 01 2F 00
  std::size_t water_code = 0;  // the same with 01 09 00
  std::size_t bank_free = 0;   // zero bytes reaching the end of bank 0x0A
};

const WildFacts& SyntheticWildFacts(Layout layout = Layout::kGold);

// Writes the lists and their code into an image of the layout (the places
// must be zero), adding the code's (offset, length) to `code`.
void WriteSyntheticWildMons(Bytes& image, Layout layout,
                            std::vector<std::pair<std::size_t, std::size_t>>& code);

}  // namespace gsedit::fixture
