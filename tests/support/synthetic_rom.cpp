#include "support/synthetic_rom.h"

namespace gsedit::fixture {

std::vector<std::uint8_t> BuildSyntheticRom(const RomSpec& spec) {
  std::vector<std::uint8_t> rom(spec.size, 0);
  for (std::size_t i = 0; i < spec.title.size() && 0x134 + i < rom.size(); ++i) {
    rom[0x134 + i] = static_cast<std::uint8_t>(spec.title[i]);
  }
  return rom;
}

}  // namespace gsedit::fixture
