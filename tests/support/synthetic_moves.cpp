#include "support/synthetic_moves.h"

#include <algorithm>
#include <stdexcept>

namespace gsedit::fixture {
namespace {

constexpr std::uint8_t kEnd = 0x50;

// The names in the order the types number them; the unused types 0x0A to
// 0x12 point at NORMAL's name.
constexpr std::array<const char*, 19> kTypeNames{
    "NORMAL",   "FIGHTING", "FLYING", "POISON", "GROUND", "ROCK",  "BIRD",
    "BUG",      "GHOST",    "STEEL",  "???",    "FIRE",   "WATER", "GRASS",
    "ELECTRIC", "PSYCHIC",  "ICE",    "DRAGON", "DARK"};
constexpr int kFirstUnused = 0x0A;
constexpr int kCurse = 0x13;

constexpr std::size_t kTypeNamesCode = 0x50100;  // bank 0x14
constexpr std::size_t kTmHmCode = 0x10100;       // bank 4
constexpr std::size_t kTutorCode = 0x492A8;      // Crystal
constexpr std::size_t kMovesCode = 0x34100;      // bank 0x0D

// Made-up attacks of every kind: each type in use, accuracies the
// disassembly writes as percents (100 % is 255, 85 % 216), PP from 5 to 40,
// attacks without power or effect chance. Attack 1 is POUND's record,
// attack 33 (TACKLE) has 35 power.
Bytes MoveRecord(int n) {
  if (n == 1) return {0x01, 0x00, 0x28, 0x00, 0xFF, 0x23, 0x00};
  if (n == 33) return {0x21, 0x00, 0x23, 0x00, 0xF2, 0x23, 0x00};
  static constexpr std::array<std::uint8_t, 19> kTypes{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                                       0x07, 0x08, 0x09, 0x13, 0x14, 0x15, 0x16,
                                                       0x17, 0x18, 0x19, 0x1A, 0x1B};
  static constexpr std::array<std::uint8_t, 7> kAccuracy{255, 242, 229, 216, 191, 178, 127};
  static constexpr std::array<std::uint8_t, 3> kChance{25, 51, 76};  // 10, 20, 30 %
  const auto u = static_cast<std::size_t>(n);
  const std::uint8_t type = kTypes[u % kTypes.size()];
  const bool status = n % 6 == 0 || type == 0x13;
  return {static_cast<std::uint8_t>(n),
          static_cast<std::uint8_t>(n * 3 % 157),
          static_cast<std::uint8_t>(status ? 0 : 20 + n * 5 % 130),
          type,
          kAccuracy[u % kAccuracy.size()],
          static_cast<std::uint8_t>(5 * (1 + n % 8)),
          static_cast<std::uint8_t>(n % 4 == 0 ? 0 : kChance[u % kChance.size()])};
}

std::uint16_t AddressOf(std::size_t offset) {
  return static_cast<std::uint16_t>(offset < 0x4000 ? offset : 0x4000 + offset % 0x4000);
}
std::uint8_t Lo(std::size_t offset) { return static_cast<std::uint8_t>(AddressOf(offset) & 0xFF); }
std::uint8_t Hi(std::size_t offset) { return static_cast<std::uint8_t>(AddressOf(offset) >> 8); }

MovesFacts Facts(Layout layout) {
  const bool crystal = layout == Layout::kCrystal;
  MovesFacts f;
  f.type_names = crystal ? 0x5097B : layout == Layout::kShiftedGold ? 0x509B4 : 0x509AE;
  std::size_t at = f.type_names + 2 * kTypeCount;
  std::array<std::size_t, kTypeNames.size()> name_at{};
  for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
    name_at[i] = at;
    at += std::string(kTypeNames[i]).size() + 1;
  }
  f.type_names_end = at;
  for (int t = 0; t < kTypeCount; ++t) {
    std::size_t i = t < kFirstUnused ? t : t < kCurse ? 0 : t - (kCurse - kFirstUnused);
    f.type_name_at[static_cast<std::size_t>(t)] = name_at[i];
    f.type_name[static_cast<std::size_t>(t)] = kTypeNames[i];
  }
  f.type_names_code = kTypeNamesCode + 3;

  f.tm_hm_list = crystal ? 0x1167A : layout == Layout::kShiftedGold ? 0x11A68 : 0x11A66;
  for (int e = 1; e <= 57; ++e)
    f.tm_hm_moves.push_back(static_cast<std::uint8_t>((e * 7 + 5) % 251 + 1));
  if (crystal) f.tm_hm_moves.insert(f.tm_hm_moves.end(), {0x35, 0x55, 0x3A});
  f.tm_hm_code = kTmHmCode + 3;
  f.tutor_code = crystal ? kTutorCode : 0;

  f.moves = crystal ? 0x41AFB : layout == Layout::kShiftedGold ? 0x41B00 : 0x41AFE;
  f.move_records.assign(252, {});
  for (int n = 1; n <= 251; ++n) f.move_records[static_cast<std::size_t>(n)] = MoveRecord(n);
  f.moves_code = kMovesCode + 1;
  return f;
}

void PutFree(Bytes& rom, std::size_t at, const Bytes& bytes) {
  if (at + bytes.size() > rom.size() ||
      !std::all_of(rom.begin() + static_cast<std::ptrdiff_t>(at),
                   rom.begin() + static_cast<std::ptrdiff_t>(at + bytes.size()),
                   [](std::uint8_t b) { return b == 0; }))
    throw std::logic_error("the attack tables' place is not free");
  std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(at));
}

std::size_t Occurrences(const Bytes& rom, const std::vector<int>& pattern) {
  std::size_t count = 0;
  for (std::size_t at = 0; at + pattern.size() <= rom.size(); ++at) {
    if (rom[at] != pattern[0]) continue;
    std::size_t k = 1;
    while (k < pattern.size() && (pattern[k] < 0 || rom[at + k] == pattern[k])) ++k;
    count += k == pattern.size();
  }
  return count;
}

}  // namespace

const MovesFacts& SyntheticMovesFacts(Layout layout) {
  static const std::array<MovesFacts, 4> facts{Facts(Layout::kGold), Facts(Layout::kSilver),
                                               Facts(Layout::kCrystal),
                                               Facts(Layout::kShiftedGold)};
  return facts[static_cast<std::size_t>(layout)];
}

void WriteSyntheticMoves(Bytes& rom, Layout layout,
                         std::vector<std::pair<std::size_t, std::size_t>>& code) {
  const MovesFacts& f = SyntheticMovesFacts(layout);
  const auto put_code = [&](std::size_t at, const Bytes& bytes) {
    PutFree(rom, at, bytes);
    code.emplace_back(at, bytes.size());
  };

  // The type names: the pointers, then each name once.
  Bytes names;
  for (int t = 0; t < kTypeCount; ++t) {
    names.push_back(Lo(f.type_name_at[static_cast<std::size_t>(t)]));
    names.push_back(Hi(f.type_name_at[static_cast<std::size_t>(t)]));
  }
  for (const char* name : kTypeNames) names = Cat(Cat(names, GameText(name)), {kEnd});
  PutFree(rom, f.type_names, names);
  // ld a, [wType]; ld hl, TypeNames; ld e, a; ld d, 0; add hl, de (x2);
  // ld a, [hli]; ld h, [hl]; ld l, a; ld de, wStringBuffer1; jp CopyName
  put_code(kTypeNamesCode, {0xFA,
                            0x27,
                            0xD2,
                            0x21,
                            Lo(f.type_names),
                            Hi(f.type_names),
                            0x5F,
                            0x16,
                            0x00,
                            0x19,
                            0x19,
                            0x2A,
                            0x66,
                            0x6F,
                            0x11,
                            0x9D,
                            0xD0,
                            0xC3,
                            0x75,
                            0x30});

  // The TM/HM list and the search through it.
  PutFree(rom, f.tm_hm_list, Cat(f.tm_hm_moves, {0x00}));
  put_code(kTmHmCode, {0x47, 0x0E, 0x01, 0x21, Lo(f.tm_hm_list), Hi(f.tm_hm_list), 0x2A, 0xA7, 0x28,
                       0x13, 0xB8, 0x28, 0x03, 0x0C, 0x18, 0xF7, 0x79, 0xC9});

  // Crystal's move tutor names its attacks in code.
  if (f.tutor_code != 0) {
    PutFree(rom, f.tutor_code,
            {0xFE, 0x01, 0x28, 0x07, 0xFE, 0x02, 0x28, 0x06, 0x3E, f.tm_hm_moves[59], 0xC9, 0x3E,
             f.tm_hm_moves[57], 0xC9, 0x3E, f.tm_hm_moves[58], 0xC9});
  }

  // The attack data, and the code that copies a record from its bank.
  Bytes records;
  for (int n = 1; n <= 251; ++n)
    records = Cat(records, f.move_records[static_cast<std::size_t>(n)]);
  PutFree(rom, f.moves, records);
  // push hl; pop bc; ret; ld hl, Moves; ld bc, MOVE_LENGTH;
  // call AddNTimes; ld a, BANK(Moves); jp FarCopyBytes
  put_code(kMovesCode, {0xE5, 0xC1, 0xC9, 0x21, Lo(f.moves), Hi(f.moves), 0x01, 0x07, 0x00, 0xCD,
                        0x79, 0x30, 0x3E, 0x10, 0xC3, 0x9A, 0x30});

  if (Occurrences(
          rom, {0xC1, 0xC9, 0x21, -1, -1, 0x01, 0x07, 0x00, 0xCD, -1, -1, 0x3E, 0x10, 0xC3}) != 1 ||
      Occurrences(rom, {0x21, -1, -1, 0x5F, 0x16, 0x00, 0x19, 0x19, 0x2A, 0x66, 0x6F, 0x11}) != 1 ||
      Occurrences(rom, {0x21, -1, -1, 0x2A, 0xA7, 0x28, 0x13, 0xB8, 0x28, 0x03, 0x0C, 0x18}) != 1)
    throw std::logic_error("an attack table signature occurs elsewhere");
}

}  // namespace gsedit::fixture
