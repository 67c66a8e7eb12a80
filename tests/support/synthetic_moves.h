#pragma once
// The type names, the TM/HM list and the attack data of the synthetic
// images, with the code that points at each, and where they lie.

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/synthetic_rom.h"

namespace gsedit::fixture {

inline constexpr int kTypeCount = 28;  // types 0x00 to 0x1B

struct MovesFacts {
  // 28 two-byte addresses in bank 0x14, then the names.
  std::size_t type_names = 0;
  std::array<std::size_t, kTypeCount> type_name_at{};  // first byte of each type's name
  std::array<std::string, kTypeCount> type_name{};     // as plain text
  std::size_t type_names_end = 0;                      // one past the last name's 0x50
  std::size_t type_names_code = 0;                     // 21 LO HI 5F 16 00 19 19 2A 66 6F 11

  std::size_t tm_hm_list = 0;  // one attack per entry, then 0x00
  Bytes tm_hm_moves;           // 57 attacks, Crystal 60
  std::size_t tm_hm_code = 0;  // 21 LO HI 2A A7 28 13 B8 28 03 0C 18
  // Crystal: FE 01 28 07 FE 02 28 06 3E A3 C9 3E A1 C9 3E A2 C9 (A1..A3
  // entries 58..60); 0 elsewhere.
  std::size_t tutor_code = 0;

  // 251 records of 7 bytes in bank 0x10: animation, effect, power, type,
  // accuracy, PP, effect chance.
  std::size_t moves = 0;
  std::vector<Bytes> move_records;  // [1..251]
  std::size_t moves_code = 0;       // C1 C9 21 LO HI 01 07 00 CD ?? ?? 3E BK C3, bank 0x0D
};

const MovesFacts& SyntheticMovesFacts(Layout layout = Layout::kGold);

// Writes the tables into an image of the layout and their pointing code,
// each piece of code added to `code` as (offset, length). Throws
// std::logic_error where a place is not free.
void WriteSyntheticMoves(Bytes& rom, Layout layout,
                         std::vector<std::pair<std::size_t, std::size_t>>& code);

}  // namespace gsedit::fixture
