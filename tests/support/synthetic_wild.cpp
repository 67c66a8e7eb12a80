/*
 * Builds made-up wild Pokemon lists and the code that points at them, and puts both into a
 * synthetic image. Make lays out one layout's six lists back to back, each starting where the one
 * before ended, and the results are kept as static facts for tests to compare against. The writer
 * lays down those same facts, so image and expectations come from one source. It needs an image
 * whose target bytes are still zero, and adds the place and length of each piece of code to the
 * caller's list.
 */
#include "support/synthetic_wild.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace gsedit::fixture {
namespace {

constexpr std::size_t kBankEnd = 0x2C000;  // one past bank 0x0A
constexpr std::size_t kGrassCode = 0x28100;
constexpr std::size_t kWaterCode = 0x28180;
constexpr std::size_t kGrassSize = 47;
constexpr std::size_t kWaterSize = 9;
constexpr std::size_t kShift = 5;  // the hack's lists lie this much later than Gold's

struct MapNumber {
  std::uint8_t group, map;
};

// The first record of each list: maps whose numbers differ between Gold and
// Crystal, where they have one. Gold's, then Crystal's.
constexpr std::array<std::array<MapNumber, 2>, 6> kFirstMaps{{
    {{{24, 3}, {24, 3}}},  // ROUTE_29
    {{{3, 29}, {3, 37}}},  // UNION_CAVE_1F
    {{{3, 75}, {3, 84}}},  // DIGLETTS_CAVE
    {{{3, 66}, {3, 74}}},  // SILVER_CAVE_ROOM_1
    {{{3, 70}, {3, 78}}},  // DARK_CAVE_VIOLET_ENTRANCE
    {{{3, 30}, {3, 38}}},  // UNION_CAVE_B1F
}};
// The second record of Johto grass.
constexpr std::array<MapNumber, 2> kIlexForest{{{3, 44}, {3, 52}}};  // ILEX_FOREST

std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }

// The values follow from the list and record numbers alone, so the images come out the same on
// every run. Grass takes 2 + 3 + 21 * 2 = 47 bytes and water 2 + 1 + 3 * 2 = 9; these must stay
// equal to kGrassSize and kWaterSize, which end() counts with.
Bytes Record(std::size_t list, std::size_t n, MapNumber where, bool grass) {
  Bytes r{where.group, where.map};
  const int seed = static_cast<int>(list * 97 + n * 13);
  const int rates = grass ? 3 : 1;
  for (int t = 0; t < rates; ++t) r.push_back(B(grass ? 10 + (seed + 5 * t) % 21 : 4 + seed % 7));
  const int pairs = grass ? 21 : 3;
  for (int s = 0; s < pairs; ++s) {
    const int k = seed + 7 * s;
    r.push_back(B(2 + k % 99));  // 2..100
    // The remainder plus one keeps the species in 1 to 251. In list 0, record 1 the seed is 13, so
    // the first pair is level 15 and species 1 + 403 % 251 = 153.
    r.push_back(B(1 + k * 31 % 251));
  }
  return r;
}

WildFacts Make(Layout layout) {
  const bool crystal = layout == Layout::kCrystal;
  const std::array<std::size_t, 6> counts = crystal
                                                ? std::array<std::size_t, 6>{61, 38, 30, 24, 2, 0}
                                                : std::array<std::size_t, 6>{61, 38, 30, 24, 4, 1};
  std::size_t at = crystal ? 0x2A5E9 : 0x2AB35;
  if (layout == Layout::kShiftedGold) at += kShift;
  WildFacts f;
  for (std::size_t l = 0; l < 6; ++l) {
    const bool grass = l % 2 == 0;
    WildListFacts& list = f.lists[l];
    list.offset = at;
    list.record_size = grass ? kGrassSize : kWaterSize;
    std::set<std::pair<int, int>> used;
    for (std::size_t n = 0; n < counts[l]; ++n) {
      MapNumber where{};
      if (n == 0) {
        where = kFirstMaps[l][crystal];
      } else if (n == 1 && l == 0) {
        where = kIlexForest[crystal];
      } else {
        // Made-up maps in groups 5 to 26, none twice in a list.
        for (std::size_t k = n;; k += 7) {
          where = {B(5 + k % 22), B(1 + k / 22)};
          if (!used.contains({where.group, where.map})) break;
        }
      }
      used.insert({where.group, where.map});
      list.records.push_back(Record(l, n, where, grass));
    }
    // One past this list's 0xFF. A list without records, such as Crystal's last, still takes that
    // one byte.
    at = list.end();
  }
  // The lowest and highest values the fields take.
  Bytes& first = f.lists[0].records[0];
  first[2] = 0;
  first[3] = 255;
  first[5] = 1;
  first[6] = 1;
  first.back() = 251;
  first[first.size() - 2] = 100;
  f.grass_code = kGrassCode;
  f.water_code = kWaterCode;
  // Crystal keeps other data after the lists; zeros from there to the bank's end.
  f.bank_free = crystal ? 790 : kBankEnd - at;
  return f;
}

// The address in the 0x4000 to 0x7FFF window where a switchable bank appears, low byte first:
// 0x2AB35 gives 0x6B35, stored as 35 6B.
Bytes Le(std::size_t offset) {
  const std::size_t address = offset % 0x4000 + 0x4000;
  return {B(static_cast<int>(address & 0xFF)), B(static_cast<int>(address >> 8))};
}

// Reads slots 4, 0 and 2 of the lists, whatever they hold; the water code is made by moving the
// water offsets into those slots of a copy.
Bytes Code(const WildFacts& f, std::uint8_t size) {
  const auto& l = f.lists;
  Bytes code{0x21};
  code = Cat(Cat(code, Le(l[4].offset)), {0x01, size, 0x00, 0xCD, 0x40, 0x69, 0xD8, 0x21});
  code = Cat(Cat(code, Le(l[0].offset)), {0x11});
  code = Cat(Cat(code, Le(l[2].offset)), {0xCD, 0x73, 0x69, 0x01, size, 0x00, 0xC9});
  return code;
}

}  // namespace

// Indexed by the enum's value, so the array has to keep the enum's order.
const WildFacts& SyntheticWildFacts(Layout layout) {
  static const std::array<WildFacts, 4> facts{Make(Layout::kGold), Make(Layout::kSilver),
                                              Make(Layout::kCrystal), Make(Layout::kShiftedGold)};
  return facts[static_cast<std::size_t>(layout)];
}

void WriteSyntheticWildMons(Bytes& image, Layout layout,
                            std::vector<std::pair<std::size_t, std::size_t>>& code) {
  const WildFacts& f = SyntheticWildFacts(layout);
  WildFacts water = f;
  // The water code carries the water lists' places in the same order.
  water.lists[4].offset = f.lists[5].offset;
  water.lists[0].offset = f.lists[1].offset;
  water.lists[2].offset = f.lists[3].offset;
  const std::array<std::pair<std::size_t, Bytes>, 2> pieces{
      std::pair{f.grass_code, Code(f, 0x2F)}, std::pair{f.water_code, Code(water, 0x09)}};
  Bytes lists;
  for (const WildListFacts& list : f.lists) {
    for (const Bytes& r : list.records) lists = Cat(lists, r);
    lists.push_back(0xFF);
  }
  const std::size_t end = f.lists[0].offset + lists.size();
  const std::size_t free_from = kBankEnd - f.bank_free;
  // Filler between the lists and the free zeros: 954 bytes in Crystal, none in the other layouts,
  // where free_from equals end. Its values run from 1 to 200, so it can't lengthen the run of
  // zeros that bank_free counts.
  Bytes other(free_from - end);
  for (std::size_t i = 0; i < other.size(); ++i) other[i] = B(static_cast<int>(1 + i % 200));
  // Tests the whole stretch before copying, so a clash throws with that piece not even partly
  // written.
  const auto put = [&](std::size_t at, const Bytes& bytes) {
    if (!std::all_of(image.begin() + static_cast<std::ptrdiff_t>(at),
                     image.begin() + static_cast<std::ptrdiff_t>(at + bytes.size()),
                     [](std::uint8_t b) { return b == 0; }))
      throw std::logic_error("the wild Pokemon's place is taken");
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
  };
  put(f.lists[0].offset, Cat(lists, other));
  for (const auto& [at, bytes] : pieces) {
    put(at, bytes);
    code.emplace_back(at, bytes.size());
  }
}

}  // namespace gsedit::fixture
