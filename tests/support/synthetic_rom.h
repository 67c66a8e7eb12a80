#pragma once
// Synthetic Gold/Silver ROM images with made-up but well-formed data at the
// real offsets. No data from a commercial game.

#include <cstdint>
#include <string>
#include <vector>

namespace gsedit::fixture {

struct RomSpec {
  std::string title = "POKEMON_GLDA";  // the 12 header bytes at 0x134
  std::size_t size = 2 * 1024 * 1024;
};

std::vector<std::uint8_t> BuildSyntheticRom(const RomSpec& spec = {});

}  // namespace gsedit::fixture
