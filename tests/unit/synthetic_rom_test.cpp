// The synthetic image must hold every awkward case of the real images, laid
// out so that the editors' own walks and scans find it. These tests walk the
// image the way the editors do and hold the result against the facts the
// builder reports.

#include "support/synthetic_rom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace gsedit::fixture {
namespace {

const Bytes& Rom() {
  static const Bytes rom = BuildSyntheticRom();
  return rom;
}

bool Contains(const Bytes& bytes, std::uint8_t code) {
  return std::find(bytes.begin(), bytes.end(), code) != bytes.end();
}

TEST(SyntheticRom, TitleAndSize) {
  EXPECT_EQ(Rom().size(), 2u * 1024 * 1024);
  EXPECT_EQ(std::string(Rom().begin() + kTitleOffset, Rom().begin() + kTitleOffset + 12),
            "POKEMON_GLDA");
  const Bytes silver = BuildSyntheticRom({.title = "POKEMON_SLVA"});
  EXPECT_EQ(std::string(silver.begin() + kTitleOffset, silver.begin() + kTitleOffset + 12),
            "POKEMON_SLVA");
  EXPECT_EQ(BuildSyntheticRom({.size = 300}).size(), 300u);
  // The game data does not depend on the title.
  Bytes gold_body = Rom(), silver_body = silver;
  std::fill_n(gold_body.begin() + kTitleOffset, 12, 0);
  std::fill_n(silver_body.begin() + kTitleOffset, 12, 0);
  EXPECT_EQ(gold_body, silver_body);
}

// The Pokédex editor's scan: an entry at any 0x50, four bytes skipped, two
// pages, then on two bytes past page 2's 0x50.
struct ScannedEntry {
  std::size_t text;
  std::vector<Bytes> lines;
  Bytes page1_tail;  // the last two bytes of page 1, with its 0x50
};

std::vector<ScannedEntry> ScanPokedex(const Bytes& rom, int wanted) {
  std::vector<ScannedEntry> found;
  std::size_t next = kPokedexOffset;
  while (static_cast<int>(found.size()) < wanted && next < rom.size()) {
    if (rom[next++] != 0x50) continue;
    ScannedEntry entry{next + 4, {{}}, {}};
    std::size_t p = entry.text;
    for (int page = 0; page < 2; ++page) {
      for (; rom.at(p) != 0x50; ++p) {
        if (rom[p] == 0x4E) entry.lines.emplace_back();
        else entry.lines.back().push_back(rom[p]);
      }
      if (page == 0) entry.page1_tail = {rom[p - 1], rom[p]};
      if (page == 0) entry.lines.emplace_back();
      ++p;
    }
    found.push_back(std::move(entry));
    next = p + 1;
  }
  return found;
}

TEST(SyntheticRom, PokedexScanFindsEveryEntryInOrder) {
  const RomFacts& facts = SyntheticRomFacts();
  const auto scanned = ScanPokedex(Rom(), 252);
  ASSERT_EQ(scanned.size(), 252u);  // a 252nd lies past the data: the scan runs on into zeros
  EXPECT_GE(scanned[251].text, kPokedexOffset + 4 * kPokedexBankSize);
  for (int n = 1; n <= 251; ++n) {
    SCOPED_TRACE(n);
    const ScannedEntry& got = scanned[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(got.text, facts.pokedex[n].text);
    EXPECT_EQ(got.lines, facts.pokedex[n].lines);
    EXPECT_EQ(got.lines.size(), n == 157 ? 7u : 6u);
    for (const Bytes& line : got.lines) {
      EXPECT_LE(line.size(), 18u);
      for (std::uint8_t code : {0x4F, 0x51, 0x55, 0x00}) EXPECT_FALSE(Contains(line, code));
    }
  }
  // Silver's entry 157: four lines on page 1, the last one empty.
  EXPECT_EQ(scanned[156].page1_tail, (Bytes{0x4E, 0x50}));
  EXPECT_TRUE(scanned[156].lines[3].empty());
}

TEST(SyntheticRom, PokedexBanksAndAwkwardCodes) {
  const RomFacts& facts = SyntheticRomFacts();
  int first = 1;
  for (std::size_t bank = 0; bank < 4; ++bank) {
    const std::size_t start = kPokedexOffset + bank * kPokedexBankSize;
    const int last = first + kPokedexEntriesPerBank[bank] - 1;
    SCOPED_TRACE(bank);
    // The bank's first kind text begins at its start; zeros fill its end.
    EXPECT_NE(Rom()[start], 0);
    EXPECT_EQ(std::count(Rom().begin() + static_cast<std::ptrdiff_t>(start),
                         Rom().begin() + static_cast<std::ptrdiff_t>(facts.pokedex[first].head_end),
                         0x50),
              0);
    EXPECT_LT(facts.pokedex[last].end, start + kPokedexBankSize);
    EXPECT_TRUE(std::all_of(Rom().begin() + static_cast<std::ptrdiff_t>(facts.pokedex[last].end),
                            Rom().begin() + static_cast<std::ptrdiff_t>(start + kPokedexBankSize),
                            [](std::uint8_t b) { return b == 0; }));
    first = last + 1;
  }
  EXPECT_EQ(first, 252);

  int measures_with_end = 0;
  std::set<std::uint8_t> codes;
  for (int n = 1; n <= 251; ++n) {
    const PokedexEntry& e = facts.pokedex[n];
    measures_with_end += std::count(Rom().begin() + static_cast<std::ptrdiff_t>(e.head_end + 1),
                                    Rom().begin() + static_cast<std::ptrdiff_t>(e.text), 0x50) > 0;
    for (const Bytes& line : e.lines) codes.insert(line.begin(), line.end());
  }
  EXPECT_EQ(measures_with_end, 3);
  for (int code : {0x54, 0xE0, 0xE7, 0xD4, 0xD5, 0x7F, 0xE8, 0xF4}) {
    EXPECT_TRUE(codes.count(static_cast<std::uint8_t>(code))) << code;
  }
  for (int digit = 0xF6; digit <= 0xFF; ++digit) {
    EXPECT_TRUE(codes.count(static_cast<std::uint8_t>(digit))) << digit;
  }
}

TEST(SyntheticRom, PokemonNameRecords) {
  const RomFacts& facts = SyntheticRomFacts();
  int ten_letters = 0;
  bool letter_after_end = false;
  std::set<std::uint8_t> codes;
  for (int n = 1; n <= 256; ++n) {
    const std::size_t at = kPokemonNamesOffset + 10 * static_cast<std::size_t>(n - 1);
    const Bytes record(Rom().begin() + static_cast<std::ptrdiff_t>(at),
                       Rom().begin() + static_cast<std::ptrdiff_t>(at + 10));
    EXPECT_EQ(record, facts.pokemon_names[n]) << n;
    if (n > 251) continue;
    EXPECT_NE(record[0], 0x50) << n;
    ten_letters += !Contains(record, 0x50);
    const auto end = std::find(record.begin(), record.end(), 0x50);
    if (std::any_of(end, record.end(), [](std::uint8_t b) { return b != 0x50; })) {
      letter_after_end = true;
      EXPECT_GT(n, 10);
    }
    codes.insert(record.begin(), record.end());
  }
  EXPECT_GE(ten_letters, 3);
  EXPECT_TRUE(letter_after_end);
  for (int code : {0xE0, 0xE3, 0xE8, 0xEF, 0xF5, 0xF8}) {
    EXPECT_TRUE(codes.count(static_cast<std::uint8_t>(code))) << code;
  }
  // Pokémon 1 is plain letters.
  const Bytes& first = facts.pokemon_names[1];
  const auto letters = std::find(first.begin(), first.end(), 0x50) - first.begin();
  EXPECT_GE(letters, 6);
  EXPECT_LE(letters, 8);
  EXPECT_TRUE(std::all_of(first.begin(), first.begin() + letters,
                          [](std::uint8_t b) { return b >= 0x80 && b <= 0x99; }));
  Bytes egg = GameText("EGG");
  egg.resize(10, 0x50);
  EXPECT_EQ(facts.pokemon_names[253], egg);
}

// The item editor's walk: names counted by their 0x50 from 0x1B0000.
TEST(SyntheticRom, ItemNamesFollowOneAnother) {
  const RomFacts& facts = SyntheticRomFacts();
  std::size_t p = kItemNamesOffset;
  std::set<std::uint8_t> codes;
  bool apostrophe = false;
  for (int n = 1; n <= 256; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(p, facts.item_names[n]);
    Bytes name;
    while (Rom()[p] != 0x50) name.push_back(Rom()[p++]);
    ++p;
    EXPECT_EQ(name, facts.item_name_bytes[n]);
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(Contains(name, 0x00));
    if (n <= 190) {
      codes.insert(name.begin(), name.end());
      apostrophe = apostrophe || Contains(name, 0xE0);
    } else {
      EXPECT_TRUE(name[0] == 0x93 || name[0] == 0x87) << "a TM or HM";
    }
  }
  EXPECT_LT(p, kPokemonNamesOffset);
  EXPECT_TRUE(apostrophe);
  for (int code : {0x7F, 0xE6, 0xF6, 0xF8}) EXPECT_TRUE(codes.count(static_cast<std::uint8_t>(code)));
  EXPECT_EQ(facts.item_name_bytes[1], GameText("MARBLE"));
  EXPECT_EQ(facts.item_name_bytes[5][0], 0x54);
  EXPECT_EQ(facts.item_name_bytes[191], GameText("TM01"));
}

TEST(SyntheticRom, AttackNamesEndInZeros) {
  const RomFacts& facts = SyntheticRomFacts();
  std::size_t p = kAttackNamesOffset;
  for (int n = 1; n <= 251; ++n) {
    EXPECT_EQ(p, facts.attack_names[n]) << n;
    while (Rom()[p] != 0x50) ASSERT_NE(Rom()[p++], 0) << n;
    ++p;
  }
  EXPECT_TRUE(std::all_of(Rom().begin() + static_cast<std::ptrdiff_t>(p),
                          Rom().begin() + static_cast<std::ptrdiff_t>(kAttackNamesBankEnd),
                          [](std::uint8_t b) { return b == 0; }));
  std::set<std::uint8_t> codes;
  for (const Bytes& name : facts.attack_name_bytes) codes.insert(name.begin(), name.end());
  for (int code : {0x7F, 0xE3, 0xF8}) EXPECT_TRUE(codes.count(static_cast<std::uint8_t>(code)));
}

// The evolution editor's walk from 0x429B3 and the attack editor's from
// 0x429B5 must agree on every list.
TEST(SyntheticRom, EvolutionAndLearnsetWalks) {
  const RomFacts& facts = SyntheticRomFacts();
  const Bytes& rom = Rom();
  std::vector<Bytes> evolutions(253), learnsets(253);
  std::size_t p = kEvolutionOffset;
  int zeros = 0;
  for (int k = 1, in_evolution = 1; k < 252;) {
    const std::uint8_t b = rom[p++];
    if (b == 0) {
      ++zeros;
      if (!in_evolution) ++k;
      in_evolution = !in_evolution;
    } else {
      (in_evolution ? evolutions : learnsets)[static_cast<std::size_t>(k)].push_back(b);
    }
  }
  EXPECT_EQ(zeros, 502);
  EXPECT_EQ(p, facts.evolution_region_end);
  EXPECT_TRUE(std::all_of(rom.begin() + static_cast<std::ptrdiff_t>(p),
                          rom.begin() + static_cast<std::ptrdiff_t>(kEvolutionBankEnd),
                          [](std::uint8_t b) { return b == 0; }));

  // The attack editor starts two bytes in, inside Pokémon 1's evolution list.
  std::vector<Bytes> walked(253);
  std::size_t q = kLearnsetWalkOffset;
  for (int n = 0, in_attacks = 0; n < 252; ++q) {
    const std::uint8_t b = rom[q];
    if (b == 0) {
      if (!in_attacks) ++n;
      in_attacks = !in_attacks;
    } else if (in_attacks) {
      walked[static_cast<std::size_t>(n)].push_back(b);
    }
  }
  EXPECT_EQ(q, facts.evolution_region_end + 1);

  EXPECT_EQ(Bytes(rom.begin() + kEvolutionOffset, rom.begin() + kEvolutionOffset + 4),
            (Bytes{0x01, 0x10, 0x02, 0x00}));
  EXPECT_EQ(rom[0x429B7], 1);
  EXPECT_EQ(rom[0x429B8], 0x21);

  std::map<int, int> types;
  std::size_t longest_evolution = 0, longest_learnset = 0;
  bool level_1 = false, level_100 = false;
  for (int k = 1; k <= 251; ++k) {
    SCOPED_TRACE(k);
    const Bytes& evo = evolutions[static_cast<std::size_t>(k)];
    EXPECT_EQ(evo, facts.species[k].evolutions);
    EXPECT_EQ(learnsets[static_cast<std::size_t>(k)], facts.species[k].learnset_bytes);
    EXPECT_EQ(walked[static_cast<std::size_t>(k)], facts.species[k].learnset_bytes);
    EXPECT_EQ(rom[facts.species[k].learnset - 1], 0);
    // Records parse exactly: types 1 to 4 take three bytes, type 5 four.
    for (std::size_t i = 0; i < evo.size();) {
      ++types[evo[i]];
      EXPECT_TRUE(evo[i] >= 1 && evo[i] <= 5);
      if (evo[i] == 5) {
        EXPECT_EQ(k, 236);
        EXPECT_TRUE(evo[i + 2] >= 1 && evo[i + 2] <= 3);
      }
      if (evo[i] == 4) {
        EXPECT_TRUE(evo[i + 1] >= 1 && evo[i + 1] <= 3);
      }
      i += evo[i] == 5 ? 4 : 3;
      EXPECT_LE(i, evo.size());
    }
    const Bytes& learn = facts.species[k].learnset_bytes;
    EXPECT_EQ(learn.size() % 2, 0u);
    for (std::size_t i = 0; i < learn.size(); i += 2) {
      level_1 = level_1 || learn[i] == 1;
      level_100 = level_100 || learn[i] == 100;
    }
    longest_evolution = std::max(longest_evolution, evo.size());
    longest_learnset = std::max(longest_learnset, learn.size());
  }
  EXPECT_EQ(types[5], 3);
  for (int t = 1; t <= 4; ++t) EXPECT_GT(types[t], 2) << t;
  EXPECT_EQ(facts.species[133].evolutions.size(), 15u);
  EXPECT_EQ(longest_evolution, 15u);
  EXPECT_EQ(longest_learnset, 28u);
  EXPECT_TRUE(level_1 && level_100);
  EXPECT_TRUE(facts.species[251].evolutions.empty());
  const Bytes& learns215 = facts.species[215].learnset_bytes;
  bool teaches_251 = false;
  for (std::size_t i = 1; i < learns215.size(); i += 2) teaches_251 |= learns215[i] == 251;
  EXPECT_TRUE(teaches_251);
}

TEST(SyntheticRom, StartersMapsAndTiles) {
  const Bytes& rom = Rom();
  EXPECT_EQ(rom[0x1800F6], 155);
  EXPECT_EQ(rom[0x180138], 158);
  EXPECT_EQ(rom[0x180174], 152);
  struct MapCase {
    std::size_t base;
    int tiles;
  };
  for (const MapCase& m : {MapCase{kFirstMapOffset, 0x2C}, MapCase{kSecondMapOffset, 0x30}}) {
    SCOPED_TRACE(m.base);
    EXPECT_EQ(rom[m.base + 360], 0xFF);
    std::set<int> used(rom.begin() + static_cast<std::ptrdiff_t>(m.base),
                       rom.begin() + static_cast<std::ptrdiff_t>(m.base + 360));
    EXPECT_EQ(*used.begin(), 0);
    EXPECT_EQ(*used.rbegin(), m.tiles - 1);
  }
  EXPECT_EQ(kFirstMapOffset + 361, kSecondMapOffset);
  const RomFacts& facts = SyntheticRomFacts();
  EXPECT_EQ(facts.first_map,
            Bytes(rom.begin() + kFirstMapOffset, rom.begin() + kFirstMapOffset + 360));
  EXPECT_EQ(facts.second_map,
            Bytes(rom.begin() + kSecondMapOffset, rom.begin() + kSecondMapOffset + 360));
  // The second map shows tiles the Tools window does not offer and the first
  // map does not use, so switching maps shows tiles only the second one has.
  const std::set<int> first(facts.first_map.begin(), facts.first_map.end());
  int second_only = 0;
  for (int tile : std::set<int>(facts.second_map.begin(), facts.second_map.end()))
    second_only += tile >= 44 && first.count(tile) == 0;
  EXPECT_GE(second_only, 2);
  // The map tiles use all four shades, each a different picture; behind them
  // lies other data, starting with its end marker. The copyright tiles end at 0xE41CB.
  std::set<int> shades;
  std::set<Bytes> pictures;
  for (int tile = 0; tile < kTownMapRealTiles; ++tile) {
    const std::size_t at = kTownMapTilesOffset + 16 * static_cast<std::size_t>(tile);
    pictures.emplace(rom.begin() + static_cast<std::ptrdiff_t>(at),
                     rom.begin() + static_cast<std::ptrdiff_t>(at + 16));
    for (std::size_t row = 0; row < 8; ++row) {
      const std::uint8_t first_byte = rom[at + 2 * row], second_byte = rom[at + 2 * row + 1];
      for (int bit = 0; bit < 8; ++bit)
        shades.insert(2 * ((first_byte >> bit) & 1) + ((second_byte >> bit) & 1));
    }
  }
  EXPECT_EQ(shades.size(), 4u);
  EXPECT_EQ(pictures.size(), static_cast<std::size_t>(kTownMapRealTiles));
  EXPECT_EQ(rom[kTownMapTilesOffset + 16 * kTownMapRealTiles], 0xFF);
  std::size_t last = 0;
  for (std::size_t i = kCopyrightTilesOffset; i < kCopyrightTilesOffset + 30 * 16; ++i) {
    if (rom[i] != 0) last = i;
  }
  EXPECT_EQ(last, 0xE41CBu);
}

}  // namespace
}  // namespace gsedit::fixture
