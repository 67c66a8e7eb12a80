#include "support/synthetic_base_data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace gsedit::fixture {
namespace {

constexpr std::size_t kRecordSize = 32;
constexpr std::uint8_t kBank = 0x14;
constexpr std::size_t kCodePlace = 0x0C00;  // bank 0, free in every layout

// GetBaseData: switch to the table's bank, leave for an egg, then the
// record's address (LO HI filled in) and AddNTimes. Here and below constant
// data only: the images may be built while other files' statics are still
// being initialised.
constexpr std::array<std::uint8_t, 41> kRoutine{
    0xC5, 0xD5, 0xE5, 0xF0, 0x9F, 0xF5, 0x3E, kBank, 0xD7, 0xFA, 0x60, 0xCF, 0xFE, 0xFD,
    0x28, 0x15, 0x3D, 0x01, 0x20, 0x00, 0x21, 0x00,  0x00, 0xCD, 0x30, 0x30, 0x11, 0x64,
    0xD2, 0x01, 0x20, 0x00, 0xCD, 0x3A, 0x30, 0xF1,  0xD7, 0xE1, 0xD1, 0xC1, 0xC9};
constexpr std::size_t kAddressAt = 21;

// Bulbasaur's record in every game.
constexpr std::array<std::uint8_t, 32> kBulbasaur{
    0x01, 0x2D, 0x31, 0x31, 0x2D, 0x41, 0x41, 0x16, 0x03, 0x2D, 0x40, 0x00, 0x00, 0x1F, 0x64, 0x14,
    0x05, 0x55, 0x00, 0x00, 0x00, 0x00, 0x03, 0x17, 0x26, 0x1E, 0x3D, 0xC4, 0x86, 0x18, 0x45, 0x00};

std::size_t TableOf(Layout layout) {
  switch (layout) {
    case Layout::kCrystal:
      return 0x51424;  // right before the Pokémon names, 0x53384
    case Layout::kShiftedGold:
      return 0x51B20;  // moved by 0x15 bytes
    default:
      return 0x51B0B;
  }
}

// A made-up record of species n, well formed: stats 20 to 219, valid types
// (one type twice for every third), the gender ratio steps, 100 and 5 where
// the games keep them, the three picture sizes, growth rates 0 to 5, egg
// groups 1 to 15, and TM/HM bits only for the version's entries.
Bytes MadeUpRecord(int n, int tm_entries) {
  static constexpr std::array<std::uint8_t, 17> kTypes{0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                       0x07, 0x08, 0x09, 0x14, 0x15, 0x16,
                                                       0x17, 0x18, 0x19, 0x1A, 0x1B};
  static constexpr std::array<std::uint8_t, 7> kGender{0, 31, 63, 127, 191, 254, 255};
  static constexpr std::array<std::uint8_t, 3> kSizes{0x55, 0x66, 0x77};
  const auto u = static_cast<unsigned>(n);
  Bytes r(kRecordSize, 0);
  r[0] = static_cast<std::uint8_t>(n);
  for (unsigned k = 0; k < 6; ++k)
    r[1 + k] = static_cast<std::uint8_t>(20 + (u * 37 + k * 53) % 200);
  r[7] = kTypes[u % kTypes.size()];
  r[8] = n % 3 == 0 ? r[7] : kTypes[(u * 7 + 3) % kTypes.size()];
  r[9] = static_cast<std::uint8_t>(3 + (u * 13) % 253);
  r[10] = static_cast<std::uint8_t>(20 + (u * 29) % 230);
  r[11] = n % 4 == 0 ? static_cast<std::uint8_t>(1 + u % 190) : 0;
  r[12] = n % 5 == 0 ? static_cast<std::uint8_t>(1 + (u * 3) % 190) : 0;
  r[13] = kGender[u % kGender.size()];
  r[14] = 100;
  r[15] = static_cast<std::uint8_t>(5 * (1 + u % 8));
  r[16] = 5;
  r[17] = kSizes[u % kSizes.size()];
  r[22] = static_cast<std::uint8_t>(u % 6);
  r[23] = static_cast<std::uint8_t>((1 + u % 15) << 4 | (1 + (u * 7) % 15));
  for (int bit = 0; bit < tm_entries; ++bit) {
    if ((u * 31 + static_cast<unsigned>(bit) * 17) % 7 < 3) r[24 + bit / 8] |= 1 << (bit % 8);
  }
  return r;
}

BaseDataFacts MakeFacts(Layout layout) {
  BaseDataFacts f;
  const int tm_entries = layout == Layout::kCrystal ? 60 : 57;
  f.table = TableOf(layout);
  f.bank_switch = kCodePlace + 6;
  f.code = kCodePlace + 12;
  f.routine = kCodePlace;
  f.routine_length = kRoutine.size();
  f.records.assign(kPokemonCount + 1, {});
  for (int n = 1; n <= kPokemonCount; ++n) f.records[n] = MadeUpRecord(n, tm_entries);
  f.records[1] = Bytes(kBulbasaur.begin(), kBulbasaur.end());
  // Pikachu's stats and type as the games have them.
  std::copy_n(Bytes{0x19, 35, 55, 30, 90, 50, 40, 0x17, 0x17}.begin(), 9, f.records[25].begin());
  return f;
}

bool Free(const Bytes& image, std::size_t at, std::size_t count) {
  return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(at),
                     image.begin() + static_cast<std::ptrdiff_t>(at + count),
                     [](std::uint8_t b) { return b == 0; });
}

}  // namespace

const BaseDataFacts& SyntheticBaseDataFacts(Layout layout) {
  static const std::array<BaseDataFacts, 4> facts{
      MakeFacts(Layout::kGold), MakeFacts(Layout::kSilver), MakeFacts(Layout::kCrystal),
      MakeFacts(Layout::kShiftedGold)};
  return facts[static_cast<std::size_t>(layout)];
}

void WriteSyntheticBaseData(Bytes& image, Layout layout,
                            std::vector<std::pair<std::size_t, std::size_t>>& code) {
  const BaseDataFacts& f = SyntheticBaseDataFacts(layout);
  if (!Free(image, f.table, kRecordSize * kPokemonCount))
    throw std::logic_error("the base data overwrite other data");
  for (int n = 1; n <= kPokemonCount; ++n) {
    std::copy(f.records[n].begin(), f.records[n].end(),
              image.begin() + static_cast<std::ptrdiff_t>(f.table + kRecordSize * (n - 1)));
  }
  const auto address = static_cast<std::uint16_t>(0x4000 + f.table % 0x4000);
  Bytes get_base_data(kRoutine.begin(), kRoutine.end());
  get_base_data[kAddressAt] = static_cast<std::uint8_t>(address & 0xFF);
  get_base_data[kAddressAt + 1] = static_cast<std::uint8_t>(address >> 8);
  if (!Free(image, kCodePlace, get_base_data.size()))
    throw std::logic_error("the base data code overwrites other data");
  std::copy(get_base_data.begin(), get_base_data.end(),
            image.begin() + static_cast<std::ptrdiff_t>(kCodePlace));
  code.emplace_back(kCodePlace, get_base_data.size());

  // The signature occurs only where it was written.
  const Bytes signature(get_base_data.begin() + 12, get_base_data.begin() + 20);
  std::size_t found = 0;
  for (auto at = image.begin();
       (at = std::search(at, image.end(), signature.begin(), signature.end())) != image.end(); ++at)
    ++found;
  if (found != 1) throw std::logic_error("the base data signature occurs elsewhere");
}

}  // namespace gsedit::fixture
