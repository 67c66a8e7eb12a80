// Locating the tables through the code that points at them, on small
// hand-made images: each signature is followed to its table, and no match,
// matches that disagree and a table that fails its check each fall back to
// the version's known offset, where the table is there only if it passes the
// same check (in these small images the known offsets lie past the end).

#include "rom/layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kImageSize = 0x18000;  // banks 0 to 5

void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

void Fill(Bytes& image, std::size_t at, std::size_t count, std::uint8_t value) {
  std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), count, value);
}

// 251 little-endian addresses from `first`, `step` apart.
void PutPointers(Bytes& image, std::size_t at, int first, int step) {
  for (int n = 0; n < 251; ++n) {
    const int address = first + step * n;
    Put(image, at + 2 * n,
        {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8)});
  }
}

// ---- Each signature with a table that passes its check.

// Bank 1, 1:4100: ld hl, 1:5000 -> 251 rising pointers to 1:5200, 1:5202 ...
void EvosCode(Bytes& image, std::size_t at, int table_lo_hi = 0x5000) {
  Put(image, at,
      {0x0E, 0x00, 0x21, static_cast<std::uint8_t>(table_lo_hi),
       static_cast<std::uint8_t>(table_lo_hi >> 8), 0x06, 0x00, 0x09, 0x09, 0x2A, 0x66, 0x6F});
}
void EvosTable(Bytes& image, std::size_t table = 0x5000) { PutPointers(image, table, 0x5200, 2); }

// Bank 0, 0x100: ld hl, 0x2000 -> the names pointers: Pokemon names at
// 1:4000, attack names at 1:5000, item names at 1:6000.
void NamesCode(Bytes& image, std::size_t at, std::uint8_t table_hi = 0x20) {
  Put(image, at,
      {0xFA, 0x12, 0x34, 0x3D, 0x5F, 0x16, 0x00, 0x21, 0x00, table_hi, 0x19, 0x19, 0x19, 0x2A});
}
void NamesTables(Bytes& image, std::size_t table = 0x2000) {
  Put(image, table, {0x01, 0x00, 0x40, 0x01, 0x00, 0x50, 0x00, 0x00, 0x00, 0x01, 0x00, 0x60});
  Fill(image, 0x4000, 2510, 0x80);  // 251 records "AAAAAAAAAA"
  for (int n = 0; n < 251; ++n) Put(image, 0x5000 + 2 * n, {0x81, 0x50});
  for (int n = 0; n < 256; ++n) Put(image, 0x6000 + 3 * n, {0x82, 0x83, 0x50});
}

// Bank 1: ld de, 1:4800 (Johto); jr; ld de, 1:4A00 (Kanto).
void MapsCode(Bytes& image, std::size_t at) {
  Put(image, at, {0x11, 0x00, 0x48, 0x18, 0x03, 0x11, 0x00, 0x4A, 0x21, 0x99, 0x99, 0x1A});
}
void Maps(Bytes& image) {
  for (std::size_t map : {0x4800u, 0x4A00u}) {
    Fill(image, map, 360, 0x2B);
    image[map + 360] = 0xFF;
  }
}

// Any bank: ld hl, 1:7000 (TownMapGFX, bank 1).
void TilesCode(Bytes& image, std::size_t at) {
  Put(image, at, {0x21, 0x00, 0x70, 0x11, 0x00, 0x90, 0x01, 0x30, 0x01, 0xCD});
}
void TilesBlock(Bytes& image) {
  Put(image, 0x7000, {0xE2, 0xFF});
  Fill(image, 0x7002, 768, 0x3C);
  image[0x7302] = 0xFF;
}

// ld de, 1:78lo (CopyrightGFX, bank 1); lb bc, 1, count (Gold's 30 tiles).
void CopyrightCode(Bytes& image, std::size_t at, std::uint8_t lo = 0x00,
                   std::uint8_t count = 0x1E) {
  Put(image, at, {0x11, lo, 0x78, 0x21, 0x00, 0x96, 0x01, count, 0x01, 0xCD});
}

// Bank 1: ld hl, 1:4400 (the Pokedex pointers), then Gold's bank rule: add 2.
void DexCode(Bytes& image, std::size_t at) {
  Put(image, at, {0xE5, 0x21, 0x00, 0x44, 0x78, 0x3D, 0x16, 0x00, 0x5F, 0x19,
                  0x19, 0x5E, 0x23, 0x56, 0x07, 0x07, 0xE6, 0x03, 0xC6, 0x02});
}
void DexTable(Bytes& image) { PutPointers(image, 0x4400, 0x4000, 0x40); }

// One ball's script at `at`: picture, cry, then name and gift a little later
// (Crystal: its own picture and cry commands).
void Ball(Bytes& image, std::size_t at, std::uint8_t species, bool crystal = false) {
  Put(image, at,
      {static_cast<std::uint8_t>(crystal ? 0x56 : 0x55), species,
       static_cast<std::uint8_t>(crystal ? 0x84 : 0x83), species, 0x00, 0x33, 0x40, species, 0x22,
       0x2D, species});
}

struct Case {
  std::string what;
  std::function<void(Bytes&)> build;
  Table table;
  long long offset;
  bool found;
  bool there;  // passes its check where the layout places it
};

TEST(LocateLayout, EachTableThroughItsCodeOrAtTheKnownOffset) {
  const std::vector<Case> cases = {
      // Evolution and level-up pointers.
      {"evos: found",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         EvosTable(b);
       },
       Table::kEvosAttacksPointers, 0x5000, true, true},
      {"evos: the first list is the first pointer's target",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         EvosTable(b);
       },
       Table::kEvosAttacks, 0x5200, true, true},
      {"evos: no code", [](Bytes& b) { EvosTable(b); }, Table::kEvosAttacksPointers, 0x427BD, false,
       false},
      {"evos: no code, first list known", [](Bytes& b) { EvosTable(b); }, Table::kEvosAttacks,
       0x429B3, false, false},
      {"evos: two matches, one target",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         EvosCode(b, 0x4180);
         EvosTable(b);
       },
       Table::kEvosAttacksPointers, 0x5000, true, true},
      {"evos: two matches, two targets",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         EvosCode(b, 0x4180, 0x5400);
         EvosTable(b);
         EvosTable(b, 0x5400);
       },
       Table::kEvosAttacksPointers, 0x427BD, false, false},
      // The game reads each list through its pointer, in whatever order:
      // pointer 101 leads back to the first list, pointer 1 to a list moved
      // behind the others.
      {"evos: pointers not rising, each to an ended list",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         EvosTable(b);
         Put(b, 0x5000 + 2 * 100, {0x00, 0x52});
         Put(b, 0x5000, {0x00, 0x60});
       },
       Table::kEvosAttacksPointers, 0x5000, true, true},
      {"evos: a moved first list is the first pointer's target",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         EvosTable(b);
         Put(b, 0x5000, {0x00, 0x60});
       },
       Table::kEvosAttacks, 0x6000, true, true},
      // Two Pokemon may share their lists.
      {"evos: two equal neighbouring pointers",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         EvosTable(b);
         Put(b, 0x5000 + 2 * 101, {0xC8, 0x52});
       },
       Table::kEvosAttacksPointers, 0x5000, true, true},
      // Its list is read up to the bank's end (and the lists not packed again).
      {"evos: the last list without its 0x00 in the bank",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         EvosTable(b);
         Fill(b, 0x53F4, 0x8000 - 0x53F4, 0x05);
       },
       Table::kEvosAttacksPointers, 0x5000, true, true},
      {"evos: random bytes behind the code",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         std::uint32_t x = 12345;
         for (std::size_t at = 0x5000; at < 0x5000 + 502; ++at) {
           x = x * 1103515245 + 12345;
           b[at] = static_cast<std::uint8_t>(x >> 16);
         }
       },
       Table::kEvosAttacksPointers, 0x427BD, false, false},
      {"evos: a pointer outside the bank",
       [](Bytes& b) {
         EvosCode(b, 0x4100);
         EvosTable(b);
         Put(b, 0x5000 + 2 * 250, {0x00, 0x80});
       },
       Table::kEvosAttacks, 0x429B3, false, false},
      // The names pointers.
      {"names: Pokemon",
       [](Bytes& b) {
         NamesCode(b, 0x100);
         NamesTables(b);
       },
       Table::kPokemonNames, 0x4000, true, true},
      {"names: attacks",
       [](Bytes& b) {
         NamesCode(b, 0x100);
         NamesTables(b);
       },
       Table::kMoveNames, 0x5000, true, true},
      {"names: items",
       [](Bytes& b) {
         NamesCode(b, 0x100);
         NamesTables(b);
       },
       Table::kItemNames, 0x6000, true, true},
      {"names: no code", [](Bytes& b) { NamesTables(b); }, Table::kPokemonNames, 0x1B0B74, false,
       false},
      {"names: two targets",
       [](Bytes& b) {
         NamesCode(b, 0x100);
         NamesCode(b, 0x200, 0x21);
         NamesTables(b);
         NamesTables(b, 0x2100);
       },
       Table::kItemNames, 0x1B0000, false, false},
      {"names: a zero inside a Pokemon name",
       [](Bytes& b) {
         NamesCode(b, 0x100);
         NamesTables(b);
         b[0x4000 + 10 * 250 + 3] = 0x00;
       },
       Table::kPokemonNames, 0x1B0B74, false, false},
      {"names: the attack names still found beside a failing Pokemon table",
       [](Bytes& b) {
         NamesCode(b, 0x100);
         NamesTables(b);
         b[0x4005] = 0x00;
       },
       Table::kMoveNames, 0x5000, true, true},
      {"names: an item list that ends too early",
       [](Bytes& b) {
         NamesCode(b, 0x100);
         NamesTables(b);
         Fill(b, 0x6000 + 3 * 255, 3, 0x00);
       },
       Table::kItemNames, 0x1B0000, false, false},
      // The town maps and their tiles.
      {"maps: Johto",
       [](Bytes& b) {
         MapsCode(b, 0x4100);
         Maps(b);
       },
       Table::kJohtoMap, 0x4800, true, true},
      {"maps: Kanto",
       [](Bytes& b) {
         MapsCode(b, 0x4100);
         Maps(b);
       },
       Table::kKantoMap, 0x4A00, true, true},
      {"maps: no code", [](Bytes& b) { Maps(b); }, Table::kKantoMap, 0x920BB, false, false},
      {"maps: Johto without its end byte",
       [](Bytes& b) {
         MapsCode(b, 0x4100);
         Maps(b);
         b[0x4800 + 360] = 0x00;
       },
       Table::kJohtoMap, 0x91F52, false, false},
      {"maps: a 0xFF inside Kanto",
       [](Bytes& b) {
         MapsCode(b, 0x4100);
         Maps(b);
         b[0x4A00 + 17] = 0xFF;
       },
       Table::kKantoMap, 0x920BB, false, false},
      {"tiles: found",
       [](Bytes& b) {
         TilesCode(b, 0x8100);
         TilesBlock(b);
       },
       Table::kTownMapGFX, 0x7000, true, true},
      {"tiles: another block header",
       [](Bytes& b) {
         TilesCode(b, 0x8100);
         TilesBlock(b);
         b[0x7000] = 0xE1;
       },
       Table::kTownMapGFX, 0xF8C92, false, false},
      // The copyright tiles: the games load them twice.
      {"copyright: twice, one target",
       [](Bytes& b) {
         CopyrightCode(b, 0x8100);
         CopyrightCode(b, 0x8200);
       },
       Table::kCopyrightGFX, 0x7800, true, true},
      {"copyright: twice, two targets",
       [](Bytes& b) {
         CopyrightCode(b, 0x8100);
         CopyrightCode(b, 0x8200, 0x10);
       },
       Table::kCopyrightGFX, 0xE4000, false, false},
      // The Pokedex pointers.
      {"pokedex: found",
       [](Bytes& b) {
         DexCode(b, 0x4100);
         DexTable(b);
       },
       Table::kPokedexDataPointerTable, 0x4400, true, true},
      {"pokedex: no bank rule after the load",
       [](Bytes& b) {
         DexCode(b, 0x4100);
         DexTable(b);
         b[0x4100 + 18] = 0x00;
       },
       Table::kPokedexDataPointerTable, -1, false, true},
      {"pokedex: a pointer into bank 0",
       [](Bytes& b) {
         DexCode(b, 0x4100);
         DexTable(b);
         Put(b, 0x4400 + 2 * 7, {0x00, 0x30});
       },
       Table::kPokedexDataPointerTable, -1, false, true},
      // The starter balls.
      {"starters: three balls",
       [](Bytes& b) {
         Ball(b, 0x9000, 155);
         Ball(b, 0x9040, 158);
         Ball(b, 0x9080, 152);
       },
       Table::kStarters, 0x900A, true, true},
      {"starters: two balls",
       [](Bytes& b) {
         Ball(b, 0x9000, 155);
         Ball(b, 0x9040, 158);
       },
       Table::kStarters, 0x1800F6, false, false},
      // A hack's ball whose picture is set apart from the gift still counts.
      {"starters: a picture set apart",
       [](Bytes& b) {
         Ball(b, 0x9000, 155);
         Ball(b, 0x9040, 158);
         Ball(b, 0x9080, 152);
         b[0x9041] = 7;
       },
       Table::kStarters, 0x900A, true, true},
      // One ball too many: none is taken (three places only).
      {"starters: four balls",
       [](Bytes& b) {
         Ball(b, 0x9000, 155);
         Ball(b, 0x9040, 158);
         Ball(b, 0x9080, 152);
         Ball(b, 0x90C0, 152);
       },
       Table::kStarters, 0x1800F6, false, false},
      {"starters: four of Crystal's balls",
       [](Bytes& b) {
         Ball(b, 0x9000, 155, true);
         Ball(b, 0x9040, 158, true);
         Ball(b, 0x9080, 152, true);
         Ball(b, 0x90C0, 152, true);
       },
       Table::kStarters, 0x1800F6, false, false},
      {"starters: a gift of another species",
       [](Bytes& b) {
         Ball(b, 0x9000, 155);
         Ball(b, 0x9040, 158);
         Ball(b, 0x9080, 152);
         b[0x908A] = 153;
       },
       Table::kStarters, 0x1800F6, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image(kImageSize, 0);
    c.build(image);
    const RomLayout layout = LocateLayout(image, GameVersion::kGold);
    EXPECT_EQ(layout[c.table].offset, c.offset);
    EXPECT_EQ(layout[c.table].found, c.found);
    EXPECT_EQ(layout[c.table].available(), c.there) << layout[c.table].missing;
  }
}

// The copyright load is told by its count: 30 tiles in Gold and Silver, 29 in
// Crystal. The same bytes with other counts load other tiles into the same
// place (three such loads in Gold, more in Crystal).
TEST(LocateLayout, TheCopyrightTilesOnlyThroughTheLoadOfTheirOwnCount) {
  struct Load {
    std::uint8_t lo;  // the target 1:78lo
    std::uint8_t count;
  };
  struct CountCase {
    std::string what;
    GameVersion version;
    std::vector<Load> loads;
    long long offset;
    bool found;
  };
  const std::vector<CountCase> cases = {
      {"Gold: one load of 8 tiles alone", GameVersion::kGold, {{0x40, 0x08}}, 0xE4000, false},
      {"Gold: two loads of 12 tiles, one target",
       GameVersion::kGold,
       {{0x40, 0x0C}, {0x40, 0x0C}},
       0xE4000,
       false},
      {"Gold: its load twice among three others",
       GameVersion::kGold,
       {{0x40, 0x08}, {0x00, 0x1E}, {0x80, 0x0C}, {0xC0, 0x1C}, {0x00, 0x1E}},
       0x7800,
       true},
      {"Silver: its load among others",
       GameVersion::kSilver,
       {{0x00, 0x1E}, {0x40, 0x08}},
       0x7800,
       true},
      {"Gold: Crystal's count", GameVersion::kGold, {{0x00, 0x1D}}, 0xE4000, false},
      {"Crystal: its load twice among two others",
       GameVersion::kCrystal,
       {{0x00, 0x1D}, {0x40, 0x10}, {0x80, 0x14}, {0x00, 0x1D}},
       0x7800,
       true},
      {"Crystal: Gold's count", GameVersion::kCrystal, {{0x00, 0x1E}}, 0xE4000, false},
      {"unknown: Gold's count", GameVersion::kUnknown, {{0x00, 0x1E}, {0x40, 0x08}}, 0x7800, true},
      {"unknown: Crystal's count",
       GameVersion::kUnknown,
       {{0x00, 0x1D}, {0x40, 0x08}},
       0x7800,
       true},
      {"unknown: both counts, two targets",
       GameVersion::kUnknown,
       {{0x00, 0x1E}, {0x40, 0x1D}},
       0xE4000,
       false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image(kImageSize, 0);
    for (std::size_t i = 0; i < c.loads.size(); ++i)
      CopyrightCode(image, 0x8100 + 0x40 * i, c.loads[i].lo, c.loads[i].count);
    const TablePlace place = LocateLayout(image, c.version)[Table::kCopyrightGFX];
    EXPECT_EQ(place.offset, c.offset);
    EXPECT_EQ(place.found, c.found);
  }
}

// Where the code leads nowhere, a table is there at Gold's known offset only
// where it passes the check its code's target would have to pass, and holds
// none of the bytes of a table the code led to.
TEST(LocateLayout, AKnownOffsetOnlyWhereTheTablePassesItsCheck) {
  constexpr std::size_t kGoldSize = 0x200000;
  // The Pokemon names (251 records "AAAAAAAAAA") at 0x1B0B74.
  const auto names = [](Bytes& b) { Fill(b, 0x1B0B74, 2510, 0x80); };
  // The level-up pointers at 0x427BD: 10:69B3 and on, the first lists' place.
  const auto evos = [](Bytes& b) { PutPointers(b, 0x427BD, 0x69B3, 4); };
  // The three gifts, each the species of a givepoke command (0x2D).
  const auto gifts = [](Bytes& b) {
    for (std::size_t gift : {0x1800F6u, 0x180138u, 0x180174u}) Put(b, gift - 1, {0x2D, 0x9B});
  };
  struct KnownCase {
    std::string what;
    std::function<void(Bytes&)> build;
    Table table;
    std::string missing;  // empty: there
  };
  const std::vector<KnownCase> cases = {
      {"names", names, Table::kPokemonNames, ""},
      {"names with a zero", [&](Bytes& b) { names(b), b[0x1B0B74 + 77] = 0x00; },
       Table::kPokemonNames, "not found"},
      {"names with a line code", [&](Bytes& b) { names(b), b[0x1B0B74 + 77] = 0x51; },
       Table::kPokemonNames, "not found"},
      {"names with the other blank, 0x4F", [&](Bytes& b) { names(b), b[0x1B0B74 + 77] = 0x4F; },
       Table::kPokemonNames, ""},
      {"names with POKe, 0x54", [&](Bytes& b) { names(b), b[0x1B0B74 + 77] = 0x54; },
       Table::kPokemonNames, ""},
      {"the level-up pointers", evos, Table::kEvosAttacksPointers, ""},
      {"the first lists where the first pointer leads", evos, Table::kEvosAttacks, ""},
      {"the first pointer elsewhere",
       [&](Bytes& b) {
         evos(b), Put(b, 0x427BD, {0xB1, 0x69});
       },
       Table::kEvosAttacks, "not found"},
      {"the gifts", gifts, Table::kStarters, ""},
      {"a gift of no givepoke", [&](Bytes& b) { gifts(b), b[0x180137] = 0x2E; }, Table::kStarters,
       "not found"},
      {"the Johto map", [](Bytes& b) { Fill(b, 0x91F52, 360, 0x01), b[0x91F52 + 360] = 0xFF; },
       Table::kJohtoMap, ""},
      // The names the code leads to lie over the item names' known place.
      {"item names over names the code found",
       [](Bytes& b) {
         Put(b, 0x100,
             {0xFA, 0x12, 0x34, 0x3D, 0x5F, 0x16, 0x00, 0x21, 0x00, 0x20, 0x19, 0x19, 0x19, 0x2A});
         Put(b, 0x2000, {0x6C, 0x00, 0x40});  // the Pokemon names, 6C:4000
         for (int n = 0; n < 251; ++n)
           Put(b, 0x1B0000 + 10 * n, {0x80, 0x81, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50});
       },
       Table::kItemNames, "not found"},
      {"item names", [](Bytes& b) { Fill(b, 0x1B0000, 256, 0x50); }, Table::kItemNames, ""},
  };
  for (const KnownCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image(kGoldSize, 0);
    c.build(image);
    const TablePlace place = LocateLayout(image, GameVersion::kGold)[c.table];
    EXPECT_EQ(place.offset, KnownLayout(GameVersion::kGold).Offset(c.table));
    EXPECT_FALSE(place.found);
    EXPECT_EQ(place.missing, c.missing);
  }
}

TEST(LocateLayout, ThePokedexBanksFollowTheRuleTheCodeUses) {
  Bytes gold(kImageSize, 0);
  DexCode(gold, 0x4100);
  DexTable(gold);
  EXPECT_EQ(LocateLayout(gold, GameVersion::kGold).pokedex_banks, (std::array<int, 4>{2, 3, 4, 5}));

  // Crystal's rule reads the four banks from a table beside the code.
  Bytes crystal(kImageSize, 0);
  Put(crystal, 0x4100,
      {0xE5, 0x21, 0x00, 0x44, 0x78, 0x3D, 0x16, 0x00, 0x5F, 0x19, 0x19, 0x5E, 0x23, 0x56,
       0xD5, 0x07, 0x07, 0xE6, 0x03, 0x21, 0x00, 0x46, 0x16, 0x00, 0x5F, 0x19, 0x46});
  Put(crystal, 0x4600, {0x04, 0x02, 0x05, 0x03});
  DexTable(crystal);
  const RomLayout layout = LocateLayout(crystal, GameVersion::kCrystal);
  EXPECT_EQ(layout.Offset(Table::kPokedexDataPointerTable), 0x4400);
  EXPECT_EQ(layout.pokedex_banks, (std::array<int, 4>{4, 2, 5, 3}));
}

TEST(LocateLayout, TheStarterBallsNameTheirFourSpeciesBytes) {
  Bytes image(kImageSize, 0);
  Ball(image, 0x9000, 155);
  Ball(image, 0x9040, 158);
  Ball(image, 0x9080, 152);
  const RomLayout layout = LocateLayout(image, GameVersion::kGold);
  EXPECT_EQ(layout.starters[1].picture, 0x9041);
  EXPECT_EQ(layout.starters[1].cry, 0x9043);
  EXPECT_EQ(layout.starters[1].name, 0x9047);
  EXPECT_EQ(layout.starters[1].gift, 0x904A);
  EXPECT_EQ(layout.starters[2].gift, 0x908A);

  // Four balls (Crystal's, the last kind looked for): the known gifts,
  // nothing of the script.
  Bytes crystal(kImageSize, 0);
  for (std::size_t i = 0; i < 4; ++i) Ball(crystal, 0x9000 + 0x40 * i, 155, true);
  const RomLayout four = LocateLayout(crystal, GameVersion::kGold);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(four.starters[i].gift, (std::array<long long, 3>{0x1800F6, 0x180138, 0x180174}[i]));
    EXPECT_EQ(four.starters[i].picture, -1);
    EXPECT_EQ(four.starters[i].name, -1);
  }
}

// Where the code leads nowhere, each version keeps its own known places.
TEST(KnownLayout, EachVersionsOwnOffsets) {
  struct Known {
    GameVersion version;
    std::vector<long long> offsets;  // in Table order
    std::array<long long, 3> gifts;
  };
  const std::vector<Known> cases = {
      {GameVersion::kGold,
       {0x1B0B74, 0x1B0000, 0x1B1574, -1,      0x427BD, 0x429B3, 0xF8C92, 0x91F52, 0x920BB,
        0xE4000,  0x1800F6, 0x3993E,  0x509AE, 0x11A66, 0x41AFE, 0x51B0B, 0x48000, 0x7C000,
        0x51878,  -1,       0xAD3D,   0x2AB35, 0x2B669, 0x2B7C0, 0x2BD43, 0x2BE1C, 0x2BED9},
       {0x1800F6, 0x180138, 0x180174}},
      {GameVersion::kUnknown,
       {0x1B0B74, 0x1B0000, 0x1B1574, -1,      0x427BD, 0x429B3, 0xF8C92, 0x91F52, 0x920BB,
        0xE4000,  0x1800F6, 0x3993E,  0x509AE, 0x11A66, 0x41AFE, 0x51B0B, 0x48000, 0x7C000,
        0x51878,  -1,       0xAD3D,   0x2AB35, 0x2B669, 0x2B7C0, 0x2BD43, 0x2BE1C, 0x2BED9},
       {0x1800F6, 0x180138, 0x180174}},
      {GameVersion::kCrystal,
       {0x53384, 0x1C8000, 0x1C9F29, 0x44378, 0x425B1, 0x427A7, 0xF8BA0, 0x91FFF,  0x92168,
        0xE4000, 0x78CA3,  0x39999,  0x5097B, 0x1167A, 0x41AFB, 0x51424, 0x120000, 0x124000,
        -1,      -1,       0xA8CE,   0x2A5E9, 0x2B11D, 0x2B274, 0x2B7F7, 0x2B8D0,  0x2B92F},
       {0x78CA3, 0x78CE5, 0x78D21}},
  };
  for (const Known& c : cases) {
    const RomLayout layout = LocateLayout(Bytes(kImageSize, 0), c.version);
    for (int t = 0; t < kTableCount; ++t) {
      SCOPED_TRACE(std::string(TableName(static_cast<Table>(t))));
      EXPECT_EQ(layout.places[static_cast<std::size_t>(t)].offset,
                c.offsets[static_cast<std::size_t>(t)]);
      EXPECT_FALSE(layout.places[static_cast<std::size_t>(t)].found);
    }
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(layout.starters[i].gift, c.gifts[i]);
  }
  EXPECT_EQ(KnownLayout(GameVersion::kCrystal).pokedex_banks,
            (std::array<int, 4>{0x60, 0x6E, 0x73, 0x74}));
}

}  // namespace
}  // namespace gsedit
