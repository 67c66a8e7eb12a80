// The synthetic image must hold every awkward case of the real images, laid
// out so that the editors' own walks and scans find it. These tests walk the
// image the way the editors do and hold the result against the facts the
// builder reports.

#include "support/synthetic_rom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "support/synthetic_base_data.h"
#include "support/synthetic_moves.h"

namespace gsedit::fixture {
namespace {

// Built on the first call and then shared by the tests that use the default options, so a 2 MB
// image is not rebuilt each time. It is handed out const: a test that changes bytes, such as the
// title comparison, works on its own copy.
const Bytes& Rom() {
  static const Bytes rom = BuildSyntheticRom();
  return rom;
}

bool Contains(const Bytes& bytes, std::uint8_t code) {
  return std::find(bytes.begin(), bytes.end(), code) != bytes.end();
}

// Both titles are 12 characters and are compared as raw bytes. The 300-byte image ends before the
// title at 0x134 (308), so the builder also has to cope with a size that leaves no room for the
// header.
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
  // Only the 12 title bytes are blanked, so the comparison also covers the checksum bytes in the
  // header. The two titles have different byte sums, so a builder that worked a checksum out again
  // for a given title would fail here.
  std::fill_n(gold_body.begin() + kTitleOffset, 12, 0);
  std::fill_n(silver_body.begin() + kTitleOffset, 12, 0);
  EXPECT_EQ(gold_body, silver_body);
}

// The Pokédex editor's scan: an entry at any 0x50, four bytes skipped, two
// pages, then on two bytes past page 2's 0x50.
struct ScannedEntry {
  // Offset of the first text byte, past the 0x50 and the four skipped bytes.
  std::size_t text;
  // The lines of both pages in one list, page 2's following page 1's. An empty line keeps its
  // place.
  std::vector<Bytes> lines;
  Bytes page1_tail;  // the last two bytes of page 1, with its 0x50
};

// Knows nothing of where the data ends: it opens an entry at each 0x50 it meets until it has as
// many as wanted. A 0x50 in the wrong place therefore shifts the entries after it. The page loop
// reads with at(), so a page without an end throws instead of running off the image.
std::vector<ScannedEntry> ScanPokedex(const Bytes& rom, int wanted) {
  std::vector<ScannedEntry> found;
  std::size_t next = kPokedexOffset;
  while (static_cast<int>(found.size()) < wanted && next < rom.size()) {
    if (rom[next++] != 0x50) continue;
    // next has already moved past the 0x50, so next + 4 skips exactly the four bytes, even if one
    // of them is itself 0x50. The list starts with one empty line because the loop below appends
    // to lines.back().
    ScannedEntry entry{next + 4, {{}}, {}};
    std::size_t p = entry.text;
    for (int page = 0; page < 2; ++page) {
      for (; rom.at(p) != 0x50; ++p) {
        // 0x4E opens a new line and is not stored. A 0x4E right before the page's end therefore
        // leaves an empty last line.
        if (rom[p] == 0x4E)
          entry.lines.emplace_back();
        else
          entry.lines.back().push_back(rom[p]);
      }
      // p stands on the page's 0x50 here, so the tail is that byte and the one before it. It has
      // to be taken before p moves on.
      if (page == 0) entry.page1_tail = {rom[p - 1], rom[p]};
      // Page 2 needs a line of its own. Without it, its first line would be joined to the last
      // line of page 1.
      if (page == 0) entry.lines.emplace_back();
      ++p;
    }
    found.push_back(std::move(entry));
    // p is already one past page 2's 0x50, so the byte there is passed over unseen. With that 0x50
    // at offset 100, p is 101 and the search goes on at 102.
    next = p + 1;
  }
  return found;
}

// The scan numbers entries from 0 and the facts from 1, hence n - 1. If one entry goes wrong,
// those after it tend to fail as well, so the first number traced is the one to look at.
TEST(SyntheticRom, PokedexScanFindsEveryEntryInOrder) {
  const RomFacts& facts = SyntheticRomFacts();
  const auto scanned = ScanPokedex(Rom(), 252);
  ASSERT_EQ(scanned.size(), 252u);  // a 252nd lies past the data: the scan runs on into zeros
  // The 252nd entry must come from beyond all four banks. A smaller offset would mean that a stray
  // 0x50 inside them had been taken for an entry.
  EXPECT_GE(scanned[251].text, kPokedexOffset + 4 * kPokedexBankSize);
  for (int n = 1; n <= 251; ++n) {
    SCOPED_TRACE(n);
    const ScannedEntry& got = scanned[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(got.text, facts.pokedex[n].text);
    EXPECT_EQ(got.lines, facts.pokedex[n].lines);
    // Three lines on each page give six. Entry 157 has four on its first page and so seven.
    EXPECT_EQ(got.lines.size(), n == 157 ? 7u : 6u);
    for (const Bytes& line : got.lines) {
      EXPECT_LE(line.size(), 18u);
      // The scan itself consumes 0x4E and 0x50, so they cannot turn up in a line. These other
      // codes would be kept as text, which is why they need a check.
      for (std::uint8_t code : {0x4F, 0x51, 0x55, 0x00}) EXPECT_FALSE(Contains(line, code));
    }
  }
  // Silver's entry 157: four lines on page 1, the last one empty.
  EXPECT_EQ(scanned[156].page1_tail, (Bytes{0x4E, 0x50}));
  // Index 3 is page 1's fourth line, opened by the 0x4E just before the 0x50. Page 2 starts at
  // index 4.
  EXPECT_TRUE(scanned[156].lines[3].empty());
}

// Checks the layout the scan depends on. first and last carry the entry numbers from bank to bank,
// so the loop works for any split of the entries, and the final 252 proves that the four counts
// add up to 251.
TEST(SyntheticRom, PokedexBanksAndAwkwardCodes) {
  const RomFacts& facts = SyntheticRomFacts();
  int first = 1;
  for (std::size_t bank = 0; bank < 4; ++bank) {
    const std::size_t start = kPokedexOffset + bank * kPokedexBankSize;
    const int last = first + kPokedexEntriesPerBank[bank] - 1;
    SCOPED_TRACE(bank);
    // The bank's first kind text begins at its start; zeros fill its end.
    EXPECT_NE(Rom()[start], 0);
    // No 0x50 may come before the first entry's head_end, because the scan takes the first one it
    // meets after the previous bank as the start of an entry.
    EXPECT_EQ(std::count(Rom().begin() + static_cast<std::ptrdiff_t>(start),
                         Rom().begin() + static_cast<std::ptrdiff_t>(facts.pokedex[first].head_end),
                         0x50),
              0);
    // Strictly less, so at least one byte is left behind the last entry. If the entry filled the
    // bank, the check for zeros below would pass on an empty range.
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
    // Looks at the bytes between the 0x50 that ends the head and the text. An entry counts once
    // however many 0x50 bytes it has there. A walk that did not skip these bytes would take such a
    // 0x50 for the end of a page.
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

// Names lie in fixed records of ten bytes, so record n starts at 10 * (n - 1) and no walk is
// needed. Records 252 to 256 are only compared with the facts; the rules for real names stop at
// 251.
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
    // A name that fills all ten bytes has no room for a 0x50, so a reader has to stop at the
    // record's length as well.
    ten_letters += !Contains(record, 0x50);
    const auto end = std::find(record.begin(), record.end(), 0x50);
    // Looks for bytes other than 0x50 from the first 0x50 on. In a full record find returns the
    // end, the range is empty and nothing is reported. Such leftovers may occur only after record
    // 10.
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
  // The distance to the first 0x50 is the length of the name. If there were none it would be 10
  // and fail the upper limit.
  const auto letters = std::find(first.begin(), first.end(), 0x50) - first.begin();
  EXPECT_GE(letters, 6);
  EXPECT_LE(letters, 8);
  EXPECT_TRUE(std::all_of(first.begin(), first.begin() + letters,
                          [](std::uint8_t b) { return b >= 0x80 && b <= 0x99; }));
  Bytes egg = GameText("EGG");
  // Three letters and seven bytes of 0x50 fill the record.
  egg.resize(10, 0x50);
  EXPECT_EQ(facts.pokemon_names[253], egg);
}

// The item editor's walk: names counted by their 0x50 from 0x1B0000.
TEST(SyntheticRom, ItemNamesFollowOneAnother) {
  const RomFacts& facts = SyntheticRomFacts();
  // The list has no pointers to single names: where a name starts follows from the lengths of all
  // names before it. The start is compared before each name is read, so the first wrong number
  // shows where the walk went astray.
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
    // An empty name would put two 0x50 bytes side by side. That still counts as a name in this
    // walk, so it has to be ruled out here.
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(Contains(name, 0x00));
    // Only the first 190 names count towards the codes. A name such as TM01 has digits of its own
    // and would satisfy the check for digits even if no ordinary item had one.
    if (n <= 190) {
      codes.insert(name.begin(), name.end());
      apostrophe = apostrophe || Contains(name, 0xE0);
    } else {
      EXPECT_TRUE(name[0] == 0x93 || name[0] == 0x87) << "a TM or HM";
    }
  }
  // p is now one past the last name's 0x50. The list must end before the Pokémon names, which lie
  // at a fixed offset.
  EXPECT_LT(p, kPokemonNamesOffset);
  EXPECT_TRUE(apostrophe);
  for (int code : {0x7F, 0xE6, 0xF6, 0xF8})
    EXPECT_TRUE(codes.count(static_cast<std::uint8_t>(code)));
  EXPECT_EQ(facts.item_name_bytes[1], GameText("MARBLE"));
  EXPECT_EQ(facts.item_name_bytes[5][0], 0x54);
  EXPECT_EQ(facts.item_name_bytes[191], GameText("TM01"));
}

TEST(SyntheticRom, AttackNamesEndInZeros) {
  const RomFacts& facts = SyntheticRomFacts();
  std::size_t p = kAttackNamesOffset;
  // The increment of p inside the assertion is what moves the walk through a name. A zero there
  // ends the test at once, because past the end of the list there may be no 0x50 for the loop to
  // stop on.
  for (int n = 1; n <= 251; ++n) {
    EXPECT_EQ(p, facts.attack_names[n]) << n;
    while (Rom()[p] != 0x50) ASSERT_NE(Rom()[p++], 0) << n;
    ++p;
  }
  // The zeros must reach from the last name's 0x50 to the end of the bank, so no other byte can
  // hide in the free space.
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
  // Numbered from 1 like the Pokémon; index 0 stays empty.
  std::vector<Bytes> evolutions(253), learnsets(253);
  std::size_t p = kEvolutionOffset;
  int zeros = 0;
  // Each Pokémon has two lists in a row, evolutions and then attacks, each ended by a zero. The
  // flag says which one the walk is in, and k moves on only at the zero that ends the attacks.
  // That makes 2 * 251 = 502 zeros.
  for (int k = 1, in_evolution = 1; k < 252;) {
    const std::uint8_t b = rom[p++];
    if (b == 0) {
      ++zeros;
      // Has to be tested before the flag is turned over, or k would move on after the evolutions
      // and the attacks would go to the next Pokémon.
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
  // Here n moves on when an evolution list ends, so it starts at 0. From 0x429B5 the walk reads
  // 0x02, then the zero at 0x429B6, which makes n 1 and begins Pokémon 1's attacks at 0x429B7.
  for (int n = 0, in_attacks = 0; n < 252; ++q) {
    const std::uint8_t b = rom[q];
    if (b == 0) {
      if (!in_attacks) ++n;
      in_attacks = !in_attacks;
    } else if (in_attacks) {
      walked[static_cast<std::size_t>(n)].push_back(b);
    }
  }
  // This walk stops only when n reaches 252, at the end of a 252nd evolution list. The first zero
  // of the free space serves as that end, and q has stepped past it. The space behind the lists
  // must therefore hold at least one zero.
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
    // The byte before the attacks is the zero that ends the evolutions. It is there even if the
    // evolution list is empty.
    EXPECT_EQ(rom[facts.species[k].learnset - 1], 0);
    // Records parse exactly: types 1 to 4 take three bytes, type 5 four.
    for (std::size_t i = 0; i < evo.size();) {
      // The first byte of a record is its type, which also gives its length. A wrong length would
      // make the next step read an argument as a type, so the counts and the range check together
      // guard the parsing.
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
      // The last record must end exactly with the list. One that was cut short would push i past
      // the size.
      EXPECT_LE(i, evo.size());
    }
    const Bytes& learn = facts.species[k].learnset_bytes;
    // Attacks come in pairs of level and attack number, so an odd size would mean that a byte is
    // lost. The loop below looks at the levels, which stand at even places.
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
  // Five records of three bytes, the longest evolution list in the image.
  EXPECT_EQ(facts.species[133].evolutions.size(), 15u);
  EXPECT_EQ(longest_evolution, 15u);
  // 28 bytes are 14 pairs of level and attack.
  EXPECT_EQ(longest_learnset, 28u);
  EXPECT_TRUE(level_1 && level_100);
  EXPECT_TRUE(facts.species[251].evolutions.empty());
  const Bytes& learns215 = facts.species[215].learnset_bytes;
  bool teaches_251 = false;
  // Starts at 1 to look at the attack numbers and not the levels. 251 is the last attack that has
  // a name.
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
  // Each map is 360 tile numbers and an end byte of 0xFF. The set is sorted, so its first and last
  // elements are the lowest and highest tile: 0 to 43 for the first map, 0 to 47 for the second.
  for (const MapCase& m : {MapCase{kFirstMapOffset, 0x2C}, MapCase{kSecondMapOffset, 0x30}}) {
    SCOPED_TRACE(m.base);
    EXPECT_EQ(rom[m.base + 360], 0xFF);
    std::set<int> used(rom.begin() + static_cast<std::ptrdiff_t>(m.base),
                       rom.begin() + static_cast<std::ptrdiff_t>(m.base + 360));
    EXPECT_EQ(*used.begin(), 0);
    EXPECT_EQ(*used.rbegin(), m.tiles - 1);
  }
  // The second map follows directly on the first one's 0xFF, with no gap.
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
  // A set keeps equal pictures only once, so its size equals the number of tiles just when no two
  // are alike.
  std::set<Bytes> pictures;
  for (int tile = 0; tile < kTownMapRealTiles; ++tile) {
    const std::size_t at = kTownMapTilesOffset + 16 * static_cast<std::size_t>(tile);
    pictures.emplace(rom.begin() + static_cast<std::ptrdiff_t>(at),
                     rom.begin() + static_cast<std::ptrdiff_t>(at + 16));
    for (std::size_t row = 0; row < 8; ++row) {
      const std::uint8_t low = rom[at + 2 * row], high = rom[at + 2 * row + 1];
      // Each pixel takes one bit from both bytes of its row, the second byte's bit counting
      // double. A row of 0xFF, 0x00 is all shade 1, and 0x00, 0xFF is all shade 2.
      for (int bit = 0; bit < 8; ++bit) shades.insert(2 * ((high >> bit) & 1) + ((low >> bit) & 1));
    }
  }
  EXPECT_EQ(shades.size(), 4u);
  // Tile 20, a road from west to east, in the game's form (a row's first byte
  // the low bits): land (shade 1), an edge (2), the road (0) twice, an edge, land.
  const std::size_t road = kTownMapTilesOffset + 16 * 20;
  EXPECT_EQ(Bytes(rom.begin() + static_cast<std::ptrdiff_t>(road),
                  rom.begin() + static_cast<std::ptrdiff_t>(road + 16)),
            (Bytes{0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,
                   0x00, 0xFF, 0x00}));
  EXPECT_EQ(pictures.size(), static_cast<std::size_t>(kTownMapRealTiles));
  EXPECT_EQ(rom[kTownMapTilesOffset + 16 * kTownMapRealTiles], 0xFF);
  std::size_t last = 0;
  // Goes through 30 tiles of 16 bytes and keeps the offset of the last byte that is not zero. If
  // all were zero, last would stay 0 and the check would fail.
  for (std::size_t i = kCopyrightTilesOffset; i < kCopyrightTilesOffset + 30 * 16; ++i) {
    if (rom[i] != 0) last = i;
  }
  EXPECT_EQ(last, 0xE41CBu);
}

// ---- Layouts ------------------------------------------------------------------

constexpr std::array<Layout, 4> kLayouts{Layout::kGold, Layout::kSilver, Layout::kCrystal,
                                         Layout::kShiftedGold};

// All four images are built on the first call and kept. The layout's value is used as the index,
// so the array must stay in the order of the enum's values.
const Bytes& Image(Layout layout) {
  static const std::array<Bytes, 4> images{BuildSyntheticRom({.layout = Layout::kGold}),
                                           BuildSyntheticRom({.layout = Layout::kSilver}),
                                           BuildSyntheticRom({.layout = Layout::kCrystal}),
                                           BuildSyntheticRom({.layout = Layout::kShiftedGold})};
  return images[static_cast<std::size_t>(layout)];
}

// Does not check the range: offset + length must lie within the image.
Bytes At(const Bytes& rom, std::size_t offset, std::size_t length) {
  return Bytes(rom.begin() + static_cast<std::ptrdiff_t>(offset),
               rom.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// Offsets where the bytes match; -1 matches any byte.
std::vector<std::size_t> Find(const Bytes& rom, const std::vector<int>& pattern) {
  std::vector<std::size_t> found;
  // One past the last place where the whole pattern fits, so the comparison never reads beyond the
  // image. In ten bytes a pattern of three can start at 0 to 7, and last stands at 8. The pattern
  // must not be longer than the image.
  const auto last = rom.end() - static_cast<std::ptrdiff_t>(pattern.size()) + 1;
  // Jumps from one match of the first byte to the next, so pattern[0] has to be a real byte; a -1
  // there would find nothing. The search resumes one byte on, so overlapping matches are found,
  // and the offsets come out in rising order.
  for (auto p = std::find(rom.begin(), last, pattern[0]); p != last;
       p = std::find(p + 1, last, pattern[0])) {
    std::size_t k = 1;
    while (k < pattern.size() &&
           (pattern[k] < 0 || p[static_cast<std::ptrdiff_t>(k)] == pattern[k]))
      ++k;
    if (k == pattern.size()) found.push_back(static_cast<std::size_t>(p - rom.begin()));
  }
  return found;
}

TEST(SyntheticRomLayouts, HeadersAreTheGames) {
  struct Case {
    Layout layout;
    std::string header;  // 0x134..0x143
  };
  // Crystal's header has a zero in the middle, so its string is built with its length of 16. Made
  // from the literal alone, it would end after PM_CRYSTAL.
  for (const Case& c :
       std::vector<Case>{{Layout::kGold, "POKEMON_GLDAAUE\x80"},
                         {Layout::kSilver, "POKEMON_SLVAAXE\x80"},
                         {Layout::kCrystal, std::string("PM_CRYSTAL\0BYTE\xC0", 16)},
                         {Layout::kShiftedGold, "POKEMON_GLDAAUE\x80"}}) {
    const Bytes& rom = Image(c.layout);
    EXPECT_EQ(At(rom, 0x134, 16), Bytes(c.header.begin(), c.header.end()));
    EXPECT_EQ(At(rom, 0x144, 9), (Bytes{'0', '1', 0x03, 0x10, 0x06, 0x03, 0x01, 0x33, 0x00}));
    EXPECT_EQ(rom.size(), 0x200000u);
  }
  // A title given overwrites 12 bytes and nothing else.
  Bytes titled = BuildSyntheticRom({.layout = Layout::kCrystal, .title = "POKEMON_GLD"});
  // The title given has 11 characters and the twelfth byte becomes 0, replacing the B of BYTE.
  // What follows it stays Crystal's.
  EXPECT_EQ(At(titled, 0x134, 16),
            Bytes({'P', 'O', 'K', 'E', 'M', 'O', 'N', '_', 'G', 'L', 'D', 0, 'Y', 'T', 'E', 0xC0}));
  // Once the old 12 bytes are back, the whole image must be equal. A given title therefore leaves
  // the checksums as they were for the layout's own header.
  std::copy_n(Image(Layout::kCrystal).begin() + 0x134, 12, titled.begin() + 0x134);
  EXPECT_EQ(titled, Image(Layout::kCrystal));
}

// The sums worked out by hand on small cases, then held against each image.
TEST(SyntheticRomLayouts, ChecksumsHold) {
  Bytes header(0x150, 0);
  EXPECT_EQ(HeaderChecksum(header), 0xE7);  // 25 bytes of 0: 0 - 25
  header[0x134] = 0x01;
  header[0x14C] = 0x10;
  EXPECT_EQ(HeaderChecksum(header), 0xD6);  // 0 - 25 - 1 - 16
  header[0x133] = header[0x14D] = 0x77;     // outside the summed bytes
  EXPECT_EQ(HeaderChecksum(header), 0xD6);

  Bytes all(0x150, 0xFF);
  EXPECT_EQ(GlobalChecksum(all), 0x4CB2);  // 334 bytes of 0xFF, the two checksum bytes left out
  // The two checksum bytes change from 0xFF to 0 and the sum stays the same. This lets the sum be
  // stored in the image it was taken from.
  all[0x14E] = all[0x14F] = 0;
  EXPECT_EQ(GlobalChecksum(all), 0x4CB2);

  const std::uint8_t data[] = {0x00, 0x01, 0x02, 'N', '6', '4'};
  // With no bytes the result is the start value, 0xFEFE. The other calls cover one, two and three
  // bytes, so odd lengths are included.
  EXPECT_EQ(StadiumCrc(data, 0), 0xFEFE);
  EXPECT_EQ(StadiumCrc(data, 1), 0x3311);
  EXPECT_EQ(StadiumCrc(data + 1, 2), 0xA9FE);
  EXPECT_EQ(StadiumCrc(data + 3, 3), 0xA0AA);

  for (const Layout layout : kLayouts) {
    SCOPED_TRACE(static_cast<int>(layout));
    const Bytes& rom = Image(layout);
    const RomFacts& facts = SyntheticRomFacts(layout);
    EXPECT_EQ(rom[0x14D], HeaderChecksum(rom));
    EXPECT_EQ(rom[0x14D], facts.header_checksum);
    // The global sum is stored with its high byte first, unlike the pointers in the tables, which
    // have the low byte first.
    EXPECT_EQ(rom[0x14E] << 8 | rom[0x14F], GlobalChecksum(rom));
    EXPECT_EQ(rom[0x14E] << 8 | rom[0x14F], facts.global_checksum);
    EXPECT_EQ(At(rom, kStadiumOffset, 6), (Bytes{'N', '6', '4', 'P', 'S', '3'}));
    // Half-bank 1 (0x2000 to 0x3FFF) holds only zeros: its sum is the start value.
    EXPECT_EQ(At(rom, kStadiumOffset + 10, 2), (Bytes{0xFE, 0xFE}));
    // Each half-bank's sum, the last one counting the sums before it.
    Bytes cleared = rom;
    cleared[0x14E] = cleared[0x14F] = 0;
    // Clears the CRC, the table of sums and all that follows, while the six letters before them
    // stay. The sums are then put back one at a time as they are checked.
    std::fill(cleared.begin() + kStadiumOffset + 6, cleared.end(), 0);
    for (std::size_t h = 0; h < 256; ++h) {
      unsigned sum = 0xFEFE;
      for (std::size_t i = h * 0x2000; i < (h + 1) * 0x2000; ++i) sum += cleared[i];
      const std::size_t slot = kStadiumOffset + 8 + 2 * h;
      // The sum is cut to 16 bits and stored high byte first. The test stops at the first wrong
      // one, since later sums may count it.
      ASSERT_EQ(rom[slot] << 8 | rom[slot + 1], sum & 0xFFFF) << h;
      // Must come after the check: the last half-bank holds this table, so its sum counts the 255
      // sums already entered, while its own place still counts as zero.
      cleared[slot] = rom[slot];
      cleared[slot + 1] = rom[slot + 1];
    }
    // Covers the 256 sums of two bytes each, so it can only be worked out once they are all in
    // place.
    EXPECT_EQ(rom[kStadiumOffset + 6] << 8 | rom[kStadiumOffset + 7],
              StadiumCrc(rom.data() + kStadiumOffset + 8, 512));
  }
}

// Each signature once, the copyright one twice, at the places the facts
// give; without the pointing code, none. With any count, the copyright one
// also matches the other tile loads, which stay without the code.
TEST(SyntheticRomLayouts, EachSignatureOccursOnce) {
  for (const Layout layout : kLayouts) {
    SCOPED_TRACE(static_cast<int>(layout));
    const RomFacts& f = SyntheticRomFacts(layout);
    const bool crystal = layout == Layout::kCrystal;
    // at lists the places expected in the full image and without_code those that remain when the
    // pointing code is left out. Most signatures leave without_code empty because nothing may
    // match then.
    struct Signature {
      std::vector<int> bytes;
      std::vector<std::size_t> at;
      std::vector<std::size_t> without_code{};
    };
    std::vector<std::size_t> tile_loads{f.code.copyright[0], f.code.copyright[1]};
    tile_loads.insert(tile_loads.end(), f.copyright_decoys.begin(), f.copyright_decoys.end());
    const std::vector<Signature> signatures{
        {{0xFA, -1, -1, 0x3D, 0x5F, 0x16, 0x00, 0x21, -1, -1, 0x19, 0x19, 0x19, 0x2A},
         {f.code.names_pointers}},
        {{0xE5, 0x21, -1, -1, 0x78, 0x3D, 0x16, 0x00, 0x5F, 0x19, 0x19, 0x5E, 0x23, 0x56},
         {f.code.pokedex_pointers}},
        {{0x0E, 0x00, 0x21, -1, -1, 0x06, 0x00, 0x09, 0x09, 0x2A, 0x66, 0x6F},
         {f.code.evolution_pointers}},
        {{0x11, -1, -1, 0x18, 0x03, 0x11, -1, -1, 0x21, -1, -1, 0x1A}, {f.code.town_maps}},
        {{0x21, -1, -1, 0x11, 0x00, 0x90, 0x01, 0x30, -1, 0xCD}, {f.code.town_map_tiles}},
        {{0x11, -1, -1, 0x21, 0x00, 0x96, 0x01, crystal ? 0x1D : 0x1E, -1, 0xCD},
         {f.code.copyright[0], f.code.copyright[1]}},
        {{0x11, -1, -1, 0x21, 0x00, 0x96, 0x01, -1, -1, 0xCD}, tile_loads, f.copyright_decoys},
        // A ball's script begins P S C S 00 (Crystal 56 S 84 S 00).
        {{crystal ? 0x56 : 0x55, -1, crystal ? 0x84 : 0x83, -1, 0x00},
         {f.starter_balls[0].picture - 1, f.starter_balls[1].picture - 1,
          f.starter_balls[2].picture - 1},
         {f.starter_balls[0].picture - 1, f.starter_balls[1].picture - 1,
          f.starter_balls[2].picture - 1}},
        {{0x21, -1, -1, 0x5F, 0x16, 0x00, 0x19, 0x19, 0x2A, 0x66, 0x6F, 0x11},
         {SyntheticMovesFacts(layout).type_names_code}},
        {{0x21, -1, -1, 0x2A, 0xA7, 0x28, 0x13, 0xB8, 0x28, 0x03, 0x0C, 0x18},
         {SyntheticMovesFacts(layout).tm_hm_code}},
    };
    // The same layout and the same data, but without the code that points at the tables. The
    // balls' scripts and the other tile loads are still there, so their signatures must go on
    // matching.
    const Bytes bare = BuildSyntheticRom({.layout = layout, .pointing_code = false});
    for (const Signature& s : signatures) {
      EXPECT_EQ(Find(Image(layout), s.bytes), s.at);
      EXPECT_EQ(Find(bare, s.bytes), s.without_code);
    }
    // Only the code differs, and the sums are valid again.
    // (The attack tables' code lies at 0x10100, 0x34100 and 0x50100.)
    std::size_t differ = 0;
    // The base data's routine and the attack tables' code apart (their own tests count them).
    const BaseDataFacts& base = SyntheticBaseDataFacts(layout);
    // Stops before the table of sums, since changed code changes the sums too and would blur the
    // count. The limits are loose on purpose: they show that some code is gone and that no whole
    // table went with it.
    for (std::size_t i = 0; i < kStadiumOffset; ++i) {
      constexpr std::array<std::size_t, 3> kMovesCode{0x10100, 0x34100, 0x50100};
      const bool moves_code =
          std::any_of(kMovesCode.begin(), kMovesCode.end(),
                      [&](std::size_t at) { return i >= at && i < at + 0x100; });
      const bool routine = i >= base.routine && i < base.routine + base.routine_length;
      if (!moves_code && !routine) differ += bare[i] != Image(layout)[i];
    }
    EXPECT_GT(differ, 60u);
    // with the pictures' and palettes' code (at most 78 bytes) and the wild
    // Pokemon lists' two pieces of code (at most 50)
    EXPECT_LT(differ, 150u + 78u + 50u);
    EXPECT_EQ(bare[0x14E] << 8 | bare[0x14F], GlobalChecksum(bare));
  }
}

// Literal bytes at literal places: the tables and the code pointing at them.
TEST(SyntheticRomLayouts, GoldPointsAtItsTables) {
  const Bytes& rom = Image(Layout::kGold);
  const RomFacts& f = SyntheticRomFacts(Layout::kGold);
  struct Spot {
    std::size_t at;
    Bytes bytes;
  };
  // A pointer is a bank and an address from 0x4000 to 0x7FFF, low byte first; the offset is bank *
  // 0x4000 + address - 0x4000. So 6C:4B74 is 0x1B0000 + 0x0B74 = 0x1B0B74. Where code gives no
  // bank, its own applies: the load of 5F52 at 0x90103 is in bank 24 and means 0x91F52.
  for (const Spot& s : std::vector<Spot>{
           // Names pointers in bank 0: Pokémon 6C:4B74, attacks 6C:5574, items 6C:4000.
           {f.names_pointers,
            {0x6C, 0x74, 0x4B, 0x6C, 0x74, 0x55, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x40}},
           {f.code.names_pointers + 7, {0x21, 0x00, 0x0A, 0x19, 0x19, 0x19, 0x2A}},
           {f.code.pokedex_pointers, {0xE5, 0x21, 0x00, 0x43, 0x78, 0x3D, 0x16, 0x00, 0x5F, 0x19,
                                      0x19, 0x5E, 0x23, 0x56, 0x07, 0x07, 0xE6, 0x03, 0xC6, 0x68}},
           {0x44300, {0x00, 0x40}},        // entry 1 at 68:4000
           {0x44300 + 128, {0x00, 0x40}},  // entry 65 at 69:4000
           {0x40102, {0x0E, 0x00, 0x21, 0xBD, 0x67, 0x06, 0x00, 0x09, 0x09, 0x2A, 0x66, 0x6F}},
           {0x427BD, {0xB3, 0x69}},  // Pokémon 1's lists at 10:69B3
           {0x429B3, {0x01, 0x10, 0x02, 0x00, 0x01, 0x21}},
           {0x90103, {0x11, 0x52, 0x5F, 0x18, 0x03, 0x11, 0xBB, 0x60, 0x21}},
           {0xF8101, {0x21, 0x92, 0x4C, 0x11, 0x00, 0x90, 0x01, 0x30, 0x3E, 0xCD}},
           {0xF8C92, {0xE2, 0xFF}},
           {0xF8F94, {0xFF}},
           {0x0802, {0x11, 0x00, 0x40, 0x21, 0x00, 0x96, 0x01, 0x1E, 0x39, 0xCD}},
           {0x0902, {0x11, 0x00, 0x40, 0x21, 0x00, 0x96, 0x01, 0x1E, 0x39, 0xCD}},
           // Other tile loads into the same place: 3E:5000, 8 tiles; 3E:5080, 12; 3E:5140, 28.
           {0xF800C, {0x11, 0x00, 0x50, 0x21, 0x00, 0x96, 0x01, 0x08, 0x3E, 0xCD}},
           {0xF8032, {0x11, 0x80, 0x50, 0x21, 0x00, 0x96, 0x01, 0x0C, 0x3E, 0xCD}},
           {0xF8066, {0x11, 0x40, 0x51, 0x21, 0x00, 0x96, 0x01, 0x1C, 0x3E, 0xCD}},
           // Cyndaquil's ball: picture, cry, name, gift.
           {0x1800E3, {0x55, 0x9B, 0x83, 0x9B, 0x00}},
           {0x1800F1, {0x9B}},
           {0x1800F5, {0x2D, 0x9B}},
       }) {
    EXPECT_EQ(At(rom, s.at, s.bytes.size()), s.bytes) << std::hex << s.at;
  }
  EXPECT_EQ(f.pokemon_names_offset, 0x1B0B74u);
  EXPECT_EQ(f.evolution_pointers, 0x427BDu);
  EXPECT_EQ(f.evolution_lists, 0x429B3u);
  EXPECT_EQ(f.town_map_block, 0xF8C92u);
  EXPECT_EQ(f.town_map_tiles, 0xF8C94u);
  EXPECT_EQ(f.pokedex_banks, (std::array<std::uint8_t, 4>{0x68, 0x69, 0x6A, 0x6B}));
  EXPECT_EQ(f.starter_balls[2].gift, 0x180174u);
  EXPECT_EQ(f.starter_balls[2].picture, 0x180162u);
  // The trainer class names' entry points right after the item names.
  EXPECT_EQ(At(rom, f.names_pointers + 18, 3),
            (Bytes{0x6C, static_cast<std::uint8_t>(f.item_names_end & 0xFF),
                   static_cast<std::uint8_t>(0x40 | (f.item_names_end >> 8 & 0x3F))}));
  // Silver: the same bytes but for the header and the sums.
  const Bytes& silver = Image(Layout::kSilver);
  std::vector<std::size_t> differ;
  for (std::size_t i = 0; i < silver.size(); ++i)
    if (silver[i] != rom[i]) differ.push_back(i);
  // Three letters change, G to S, D to V and U to X, which adds 12 + 18 + 3 = 33. The header
  // checksum falls by the same 33, so the global checksum and the first half-bank's sum come out
  // equal and are not in the list.
  EXPECT_EQ(differ, (std::vector<std::size_t>{0x13C, 0x13E, 0x141, 0x14D}));
}

TEST(SyntheticRomLayouts, CrystalKeepsItsTablesElsewhere) {
  const Bytes& rom = Image(Layout::kCrystal);
  const RomFacts& f = SyntheticRomFacts(Layout::kCrystal);
  const RomFacts& gold = SyntheticRomFacts(Layout::kGold);
  struct Spot {
    std::size_t at;
    Bytes bytes;
  };
  // Gold's four Pokédex banks follow one another, but here they are 60, 6E, 73 and 74, so the code
  // also points at a table of banks at 0x44600. Entry 1 at 60:5695 lies at 0x180000 + 0x1695 =
  // 0x181695, in the middle of its bank.
  for (const Spot& s : std::vector<Spot>{
           // Pokémon 14:7384, attacks 72:5F29, items 72:4000.
           {0x0A00, {0x14, 0x84, 0x73, 0x72, 0x29, 0x5F, 0x00, 0x00, 0x00, 0x72, 0x00, 0x40}},
           {0x53384, gold.pokemon_names[1]},
           {0x1C8000, Cat(GameText("MARBLE"), {0x50})},
           {0x1C9F29, Cat(gold.attack_name_bytes[1], {0x50})},
           {0x44101,
            {0xE5, 0x21, 0x78, 0x43, 0x78, 0x3D, 0x16, 0x00, 0x5F, 0x19, 0x19, 0x5E, 0x23, 0x56,
             0xD5, 0x07, 0x07, 0xE6, 0x03, 0x21, 0x00, 0x46, 0x16, 0x00, 0x5F, 0x19, 0x46}},
           {0x44600, {0x60, 0x6E, 0x73, 0x74}},
           {0x44378, {0x95, 0x56}},        // entry 1 at 60:5695
           {0x44378 + 128, {0x00, 0x40}},  // entry 65 at 6E:4000
           {0x44378 + 256, {0x00, 0x40}},
           {0x44378 + 384, {0x00, 0x40}},
           {0x40102, {0x0E, 0x00, 0x21, 0xB1, 0x65, 0x06, 0x00, 0x09, 0x09, 0x2A, 0x66, 0x6F}},
           {0x425B1, {0xA7, 0x67}},
           {0x427A7, {0x01, 0x10, 0x02, 0x00, 0x01, 0x21}},
           {0x90103, {0x11, 0xFF, 0x5F, 0x18, 0x03, 0x11, 0x68, 0x61, 0x21}},
           {0x91FFF + 360, {0xFF}},
           {0x92168 + 360, {0xFF}},
           {0xF8101, {0x21, 0xA0, 0x4B, 0x11, 0x00, 0x90, 0x01, 0x30, 0x3E, 0xCD}},
           {0xF8BA0, {0xE2, 0xFF}},
           {0xF8EA2, {0xFF}},
           {0x0802, {0x11, 0x00, 0x40, 0x21, 0x00, 0x96, 0x01, 0x1D, 0x39, 0xCD}},
           // Other tile loads into the same place: 2E:4200, 16 tiles; 3E:7400, 20.
           {0xB80C6, {0x11, 0x00, 0x42, 0x21, 0x00, 0x96, 0x01, 0x10, 0x2E, 0xCD}},
           {0xFB48A, {0x11, 0x00, 0x74, 0x21, 0x00, 0x96, 0x01, 0x14, 0x3E, 0xCD}},
           {0x78C90, {0x56, 0x9B, 0x84, 0x9B, 0x00}},
           {0x78CA2, {0x2D, 0x9B}},
           {0x78CE4, {0x2D, 0x9E}},
           {0x78D20, {0x2D, 0x98}},
       }) {
    EXPECT_EQ(At(rom, s.at, s.bytes.size()), s.bytes) << std::hex << s.at;
  }
  // The Pokédex entries start where the pointers say, not at bank starts.
  EXPECT_EQ(f.pokedex[1].start, 0x181695u);
  EXPECT_EQ(f.pokedex[65].start, 0x1B8000u);
  EXPECT_EQ(f.pokedex[129].start, 0x1CC000u);
  EXPECT_EQ(f.pokedex[193].start, 0x1D0000u);
  // The first entry's head, with its 0x50, is the same text as Gold's at another place. As each
  // length comes from its own facts, a head of another length would fail too.
  EXPECT_EQ(At(rom, f.pokedex[1].start, f.pokedex[1].head_end - f.pokedex[1].start + 1),
            At(Image(Layout::kGold), 0x1A0000, gold.pokedex[1].head_end - 0x1A0000 + 1));
  // Code, not zeros, follows the name lists; zeros follow the evolution lists.
  EXPECT_NE(rom[f.item_names_end], 0);
  EXPECT_NE(rom[f.attack_names_end], 0);
  EXPECT_EQ(f.evolution_region_end, 0x43C5Cu);
  // 932 is the full distance from 0x43C5C to 0x44000, so the count matches only if every byte
  // there is zero.
  EXPECT_EQ(std::count(rom.begin() + 0x43C5C, rom.begin() + 0x44000, 0), 932);
  EXPECT_EQ(f.copyright_tile_count, 29);
  EXPECT_NE(At(rom, 0xE4000, 29 * 16), At(Image(Layout::kGold), 0xE4000, 29 * 16));
  // Where Gold keeps its tables, Crystal holds other bytes, none of them zero.
  for (const std::size_t at :
       {0x1B0B74, 0x1B0000, 0x1B1574, 0x1A0000, 0x1800F6, 0x180138, 0x180174, 0x91F52}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(std::count(rom.begin() + at, rom.begin() + at + 10, 0), 0);
    EXPECT_NE(At(rom, at, 10), At(Image(Layout::kGold), at, 10));
  }
}

// Tables move by different amounts, so no single shift applied to Gold's offsets finds them all;
// the pointers have to be followed. The header's title stays Gold's and gives no hint of the
// change.
TEST(SyntheticRomLayouts, ShiftedHackMovesTablesAndPointers) {
  const Bytes& rom = Image(Layout::kShiftedGold);
  const RomFacts& f = SyntheticRomFacts(Layout::kShiftedGold);
  const RomFacts& gold = SyntheticRomFacts(Layout::kGold);
  // One more letter in item 20 moves item 21 and all that follows in the list by one byte, and the
  // Pokémon and attack names behind it move along.
  EXPECT_EQ(f.item_name_bytes[20], Cat(gold.item_name_bytes[20], GameText("S")));
  EXPECT_EQ(f.item_names[21], gold.item_names[21] + 1);
  struct Spot {
    std::size_t at;
    Bytes bytes;
  };
  // Compared with Gold, the names lie 1 byte later, the maps 3 and the tile block 4. Pokémon 1's
  // lists stay at 0x429B3 and only grow by one pair.
  for (const Spot& s : std::vector<Spot>{
           {0x0A00, {0x6C, 0x75, 0x4B, 0x6C, 0x75, 0x55, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x40}},
           {0x1B0B75, gold.pokemon_names[1]},
           {0x1B1575, Cat(gold.attack_name_bytes[1], {0x50})},
           // Bulbasaur learns attack 1 at level 2 as well; the later lists move by 2.
           {0x429B3, {0x01, 0x10, 0x02, 0x00, 0x01, 0x21, 0x02, 0x01}},
           {0x427BD, {0xB3, 0x69}},
           {0x90103, {0x11, 0x55, 0x5F, 0x18, 0x03, 0x11, 0xBE, 0x60, 0x21}},
           {0xF8101, {0x21, 0x96, 0x4C, 0x11, 0x00, 0x90, 0x01, 0x30, 0x3E, 0xCD}},
           {0xF8C96, {0xE2, 0xFF}},
           {0x91F55 + 360, {0xFF}},
           {0x920BE + 360, {0xFF}},
       }) {
    EXPECT_EQ(At(rom, s.at, s.bytes.size()), s.bytes) << std::hex << s.at;
  }
  // Starts at 2 because Pokémon 1's lists do not move. Each pointer must follow its list: a list
  // at 0x429B3 would be stored as 0x4000 + 0x29B3 = 0x69B3.
  for (int k = 2; k <= 251; ++k) {
    ASSERT_EQ(f.species[k].evolution, gold.species[k].evolution + 2) << k;
    const std::size_t pointer = 0x427BD + 2 * static_cast<std::size_t>(k - 1);
    ASSERT_EQ(rom[pointer] | (rom[pointer + 1] << 8), 0x4000 + f.species[k].evolution % 0x4000)
        << k;
  }
  EXPECT_EQ(At(rom, 0x134, 12), At(Image(Layout::kGold), 0x134, 12));
}

// The facts of every layout describe its image: the tests of the editors
// rely on them instead of walking the image.
TEST(SyntheticRomLayouts, FactsDescribeEachImage) {
  for (const Layout layout : kLayouts) {
    SCOPED_TRACE(static_cast<int>(layout));
    const Bytes& rom = Image(layout);
    const RomFacts& f = SyntheticRomFacts(layout);
    // The names are compared together with their 0x50, so a fact that is too short or too long
    // fails. The Pokémon names have fixed records and are compared at their full ten bytes.
    for (int n = 1; n <= 256; ++n) {
      ASSERT_EQ(At(rom, f.pokemon_names_offset + 10 * static_cast<std::size_t>(n - 1), 10),
                f.pokemon_names[n]);
      ASSERT_EQ(At(rom, f.item_names[n], f.item_name_bytes[n].size() + 1),
                Cat(f.item_name_bytes[n], {0x50}));
    }
    EXPECT_EQ(f.item_names[1], f.item_names_offset);
    EXPECT_EQ(f.attack_names[1], f.attack_names_offset);
    for (int n = 1; n <= 251; ++n) {
      ASSERT_EQ(At(rom, f.attack_names[n], f.attack_name_bytes[n].size() + 1),
                Cat(f.attack_name_bytes[n], {0x50}));
      const SpeciesLists& s = f.species[n];
      ASSERT_EQ(At(rom, s.evolution, s.evolutions.size() + 1), Cat(s.evolutions, {0}));
      ASSERT_EQ(At(rom, s.learnset, s.learnset_bytes.size() + 1), Cat(s.learnset_bytes, {0}));
      const std::size_t evo = f.evolution_pointers + 2 * static_cast<std::size_t>(n - 1);
      // The pointers hold no bank, so the next check adds that every list lies in bank 0x10.
      // Without it, a list in another bank with the same address would pass.
      ASSERT_EQ(rom[evo] | rom[evo + 1] << 8, 0x4000 + s.evolution % 0x4000);
      ASSERT_EQ(s.evolution / 0x4000, 0x10u);
      const PokedexEntry& e = f.pokedex[n];
      const std::size_t dex = f.pokedex_pointers + 2 * static_cast<std::size_t>(n - 1);
      ASSERT_EQ(rom[dex] | rom[dex + 1] << 8, 0x4000 + e.start % 0x4000);
      // One bank serves 64 entries, and n - 1 divided by 64 gives its index: entry 64 is still in
      // the first bank and entry 65 in the second.
      ASSERT_EQ(e.start / 0x4000, f.pokedex_banks[static_cast<std::size_t>(n - 1) >> 6]);
      ASSERT_EQ(rom[e.head_end], 0x50);
      // end is one past the 0x50 that closes page 2.
      ASSERT_EQ(rom[e.end - 1], 0x50);
      ASSERT_EQ(At(rom, e.text, e.lines[0].size()), e.lines[0]);
    }
    EXPECT_EQ(f.evolution_lists, f.species[1].evolution);
    // The lists begin right behind the pointers, of which there are 251 at two bytes each, 502 in
    // all.
    EXPECT_EQ(f.evolution_lists, f.evolution_pointers + 502);
    EXPECT_EQ(std::count(rom.begin() + static_cast<std::ptrdiff_t>(f.evolution_region_end),
                         rom.begin() + static_cast<std::ptrdiff_t>(f.evolution_bank_end), 0),
              static_cast<std::ptrdiff_t>(f.evolution_bank_end - f.evolution_region_end));
    EXPECT_EQ(At(rom, f.first_map_offset, 361), Cat(f.first_map, {0xFF}));
    EXPECT_EQ(At(rom, f.second_map_offset, 361), Cat(f.second_map, {0xFF}));
    EXPECT_EQ(At(rom, f.town_map_block, 2), (Bytes{0xE2, 0xFF}));
    // The block is two bytes, then 48 tiles of 16 bytes, which is 768, then an end byte of 0xFF.
    EXPECT_EQ(f.town_map_block_end, f.town_map_tiles + 768);
    EXPECT_EQ(rom[f.town_map_block_end], 0xFF);
    EXPECT_NE(At(rom, f.town_map_block_end + 1, 16), Bytes(16, 0));  // other data follows
    for (std::size_t i = 0; i < 3; ++i) {
      const StarterBall& b = f.starter_balls[i];
      // A starter's number is stored in four places of its ball's script. All four must agree, or
      // the ball would show one Pokémon and give another.
      for (const std::size_t at : {b.picture, b.cry, b.name, b.gift})
        ASSERT_EQ(rom[at], f.starters[i]) << at;
    }
  }
}

}  // namespace
}  // namespace gsedit::fixture
