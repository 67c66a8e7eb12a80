#pragma once
// The base data of the synthetic images: 251 made-up, well-formed 32-byte
// records (Bulbasaur's as in every game), in bank 0x14 where each layout
// keeps them, and the bank 0 code that points at them.

#include <cstddef>
#include <utility>
#include <vector>

#include "support/synthetic_rom.h"

namespace gsedit::fixture {

struct BaseDataFacts {
  std::size_t table = 0;        // Bulbasaur's record; Pokémon n's at table + 32 * (n - 1)
  std::size_t code = 0;         // FE FD 28 15 3D 01 20 00 21 LO HI CD
  std::size_t bank_switch = 0;  // 3E 14 D7, a few bytes before it
  std::size_t routine = 0;      // the code written, from here
  std::size_t routine_length = 0;
  std::vector<Bytes> records;  // [1..251]: the 32 bytes of each
};

const BaseDataFacts& SyntheticBaseDataFacts(Layout layout = Layout::kGold);

// Puts the records and their code into an image of the layout; each piece of
// code goes to `code` as (offset, length). Throws std::logic_error where
// they would overwrite other data or the signature occurs elsewhere.
void WriteSyntheticBaseData(Bytes& image, Layout layout,
                            std::vector<std::pair<std::size_t, std::size_t>>& code);

}  // namespace gsedit::fixture
