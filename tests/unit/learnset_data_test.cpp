// The level-up attack data: Pokemon and attack names decoded by the fixed
// rule, and the learn records found by counting zero bytes from 0x429B5,
// loaded and written back byte for byte.

#include "editors/learnset_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace gsedit {
namespace {

using testing::DiffOffsets;
using testing::TempDir;
using testing::WriteFileBytes;

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kNames = fixture::kPokemonNamesOffset;   // Pokemon 1's name record
constexpr std::size_t kAttacks = fixture::kAttackNamesOffset;  // attack 1's name
constexpr std::size_t kLists = fixture::kEvolutionOffset;      // Pokemon 1's evolution list
// 251 addresses in bank 0x10, right before kLists.
std::size_t PointerTable() { return fixture::SyntheticRomFacts().evolution_pointers; }
constexpr std::size_t kImageSize = 0x1B2000;

// Capitals, small letters and blanks in the game's code.
Bytes Encode(const std::string& text) {
  Bytes out;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z')
      out.push_back(static_cast<std::uint8_t>(0x80 + (c - 'A')));
    else if (c >= 'a' && c <= 'z')
      out.push_back(static_cast<std::uint8_t>(0xA0 + (c - 'a')));
    else
      out.push_back(0x7F);
  }
  return out;
}

// Two letters that tell numbers 0..675 apart.
std::string Tag(int n) {
  return {static_cast<char>('A' + n / 26), static_cast<char>('A' + n % 26)};
}

std::string DefaultPokemonName(int n) { return "MON" + Tag(n); }
// Attack names of varied length: 3 to 12 letters.
std::string DefaultAttackName(int a) {
  return "AT" + Tag(a) + std::string(static_cast<std::size_t>(a % 9), 'x');
}

struct Record {
  Bytes evolutions;  // nonzero bytes
  Bytes attacks;     // nonzero bytes: level, attack, level, attack ...
};

// Pokemon n: every third one evolves at a level; n % 16 pairs.
Record DefaultRecord(int n) {
  Record r;
  if (n % 3 == 0)
    r.evolutions = {1, static_cast<std::uint8_t>(10 + n % 40),
                    static_cast<std::uint8_t>(n % 251 + 1)};
  for (int i = 0; i < n % 16; ++i) {
    r.attacks.push_back(static_cast<std::uint8_t>(1 + 6 * i));
    r.attacks.push_back(static_cast<std::uint8_t>((n + i) % 250 + 1));
  }
  return r;
}

// What follows Pokemon 251's record: the walk's last zero (a one-byte
// evolution part), then bytes that would make a 252nd list if it went on.
const Bytes kAfterRecords = {0x07, 0x00, 0x05, 0x06, 0x00, 0x33};

struct Image {
  Bytes bytes = Bytes(kImageSize, 0);
  std::vector<std::string> pokemon{252};
  std::vector<std::string> attacks{252};  // 1..251
  std::vector<Record> records{252};
  // Offset of entry k (1-based) of each attack part, as written.
  std::vector<std::vector<std::size_t>> entry_offset{252};
  std::size_t walk_end = 0;  // one past the walk's last byte
  bool pointers = false;     // the pointer table at 0x427BD, leading to each record

  Image() {
    for (int n = 1; n <= 251; ++n) pokemon[n] = DefaultPokemonName(n);
    for (int a = 1; a <= 251; ++a) attacks[a] = DefaultAttackName(a);
    for (int n = 1; n <= 251; ++n) records[n] = DefaultRecord(n);
    records[1] = {{0x01, 0x10, 0x02}, {0x01, 0x21, 0x07, 0x2D}};
  }

  Bytes Build() {
    for (int n = 1; n <= 251; ++n) {
      Bytes record(10, 0x50);
      Bytes name = Encode(pokemon[n]);
      std::copy(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 10),
                record.begin());
      std::copy(record.begin(), record.end(), bytes.begin() + kNames + 10 * (n - 1));
    }
    std::size_t at = kAttacks;
    for (int a = 1; a <= 251; ++a) {
      for (std::uint8_t b : Encode(attacks[a])) bytes[at++] = b;
      bytes[at++] = 0x50;
    }
    at = kLists;
    for (int n = 1; n <= 251; ++n) {
      if (pointers) {
        const std::size_t entry = PointerTable() + 2 * static_cast<std::size_t>(n - 1);
        bytes[entry] = static_cast<std::uint8_t>(at & 0xFF);
        bytes[entry + 1] = static_cast<std::uint8_t>((at - 0x3C000) >> 8);
      }
      for (std::uint8_t b : records[n].evolutions) bytes[at++] = b;
      bytes[at++] = 0;
      entry_offset[n].assign(1, 0);
      for (std::uint8_t b : records[n].attacks) {
        entry_offset[n].push_back(at);
        bytes[at++] = b;
      }
      bytes[at++] = 0;
    }
    walk_end = at + 2;
    for (std::uint8_t b : kAfterRecords) bytes[at++] = b;
    return bytes;
  }
};

// A ROM file in a temporary folder, opened, with its data loaded.
struct Loaded {
  explicit Loaded(const Bytes& image) {
    WriteFileBytes(path, image);
    rom.Open(path);
    data.LoadPokemonNames();
    data.LoadAttackNames();
    data.LoadLearnTable();
  }
  Bytes FileNow() const {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

  TempDir dir;
  std::string path = dir.File("rom.gbc");
  RomFile rom;
  LearnsetData data{rom, KnownLayout(GameVersion::kGold)};
};

std::string Decoded(const std::string& plain) {
  std::string out;
  for (std::uint8_t b : Encode(plain)) out += static_cast<char>(b - 63);
  return out;
}

TEST(LearnsetNames, PokemonNamesFromTheTenByteRecords) {
  Image image;
  image.pokemon[25] = "ABCDEFGHIJ";  // ten letters, no 0x50
  Bytes bytes = image.Build();
  // Record 29: N I D O R A N, the female sign, 0x50 ...; record 83: F A R 0xE0 d;
  // record 44: A 0x50 B, then 0x50 fill.
  const Bytes nidoran = {0x8D, 0x88, 0x83, 0x8E, 0x91, 0x80, 0x8D, 0xF5, 0x50, 0x50};
  const Bytes farfetchd = {0x85, 0x80, 0x91, 0xE0, 0xA3, 0xE8, 0xF8, 0xEF, 0x50, 0x50};
  const Bytes joined = {0x80, 0x50, 0x81, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50};
  std::copy(nidoran.begin(), nidoran.end(), bytes.begin() + kNames + 10 * 28);
  std::copy(farfetchd.begin(), farfetchd.end(), bytes.begin() + kNames + 10 * 82);
  std::copy(joined.begin(), joined.end(), bytes.begin() + kNames + 10 * 43);
  // Record 252 follows record 251 and is not a Pokemon.
  const Bytes egg = Encode("EGG");
  std::copy(egg.begin(), egg.end(), bytes.begin() + kNames + 10 * 251);

  Loaded rom(bytes);
  const LearnsetData& data = rom.data;
  EXPECT_EQ(data.PokemonName(1), Decoded("MONAB"));
  EXPECT_EQ(data.PokemonName(25), Decoded("ABCDEFGHIJ"));
  EXPECT_EQ(data.PokemonName(29), "NIDORAN\x0C");
  EXPECT_EQ(data.PokemonName(83), "FAR'd.2\x0B");
  EXPECT_EQ(data.PokemonName(44), "AB");
  EXPECT_EQ(data.PokemonName(251), Decoded(DefaultPokemonName(251)));
  for (int n : {-1, 0, 252, 255, 256}) EXPECT_EQ(data.PokemonName(n), "") << n;
}

TEST(LearnsetNames, AttackNamesEndAtTheir0x50AndAll251AreRead) {
  Image image;
  Loaded rom(image.Build());
  const LearnsetData& data = rom.data;
  for (int a = 1; a <= 251; ++a) ASSERT_EQ(data.AttackName(a), Decoded(DefaultAttackName(a))) << a;
  for (int a : {-1, 0, 252, 255, 256}) EXPECT_EQ(data.AttackName(a), "") << a;
}

// A second load reads the names afresh: it adds nothing to the first one's.
TEST(LearnsetNames, ReloadingReplacesWhatAnEarlierLoadRead) {
  Image image;
  Loaded rom(image.Build());
  rom.rom.WriteAt(kNames, Bytes{0x99, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50});
  rom.rom.WriteAt(kAttacks, Bytes{0x99, 0x99, 0x99, 0x99, 0x99});  // as long as "ATABx"
  rom.data.LoadPokemonNames();
  rom.data.LoadAttackNames();
  EXPECT_EQ(rom.data.PokemonName(1), "Z");
  EXPECT_EQ(rom.data.AttackName(1), "ZZZZZ");
  EXPECT_EQ(rom.data.PokemonName(2), Decoded(DefaultPokemonName(2)));
  EXPECT_EQ(rom.data.AttackName(2), Decoded(DefaultAttackName(2)));
}

// The row of entries the screen shows (at least 30) and the whole list: its
// bytes, then zeros.
void ExpectRow(const LearnsetData& data, int n, const Bytes& attacks) {
  SCOPED_TRACE(::testing::Message() << "Pokemon " << n);
  EXPECT_EQ(data.Entry(n, 0), 0);
  const std::size_t last = std::max<std::size_t>(kLearnRowEntries, attacks.size()) + 8;
  for (std::size_t k = 1; k <= last; ++k) {
    const int expected = k <= attacks.size() ? attacks[k - 1] : 0;
    EXPECT_EQ(data.Entry(n, static_cast<int>(k)), expected) << "entry " << k;
  }
}

TEST(LearnsetTable, TheWalkFindsEveryRecord) {
  Image image;
  image.records[2] = {{}, {}};                           // neither evolutions nor attacks
  image.records[3] = {{0x01, 0x20, 0x04}, {}};           // an empty attack part
  image.records[4] = {{}, {0x05, 0x10, 0x09}};           // odd: the last level has no attack
  image.records[133] = {Bytes(15, 0x02), {0x01, 0x2C}};  // the longest evolution list
  image.records[215] = {{}, {0x01, 0xFB, 0x64, 0x05}};   // attack 251, level 100
  Bytes fifteen;
  for (int i = 1; i <= 30; ++i) fifteen.push_back(static_cast<std::uint8_t>(i * 3));
  image.records[150] = {{}, fifteen};
  image.records[251] = {{0x03, 0xFF, 0x01}, {0x01, 0x02, 0x03, 0x04}};
  Loaded rom(image.Build());

  for (int n = 1; n <= 251; ++n) ExpectRow(rom.data, n, image.records[n].attacks);
  // Row 0 and row 252 are never filled, though bytes that look like a 252nd
  // list follow the walk's last zero; there is no row past them.
  ExpectRow(rom.data, 0, {});
  ExpectRow(rom.data, 252, {});
  ExpectRow(rom.data, 253, {});
  ExpectRow(rom.data, -1, {});
}

TEST(LearnsetTable, AnAttackPartLongerThan30BytesIsHeldWholeAndSavedInStep) {
  Image image;
  Bytes long_part;
  for (int i = 1; i <= 36; ++i) long_part.push_back(static_cast<std::uint8_t>(i));
  image.records[7] = {{}, long_part};
  const Bytes original = image.Build();
  Loaded rom(original);
  ExpectRow(rom.data, 7, long_part);
  ExpectRow(rom.data, 8, image.records[8].attacks);  // the next record stays in step

  rom.data.SetEntry(7, 2, 0x55);
  rom.data.SetEntry(8, 1, 0x63);
  EXPECT_TRUE(rom.data.SaveLearnTable());
  Bytes expected = original;
  expected[image.entry_offset[7][2]] = 0x55;
  expected[image.entry_offset[8][1]] = 0x63;
  EXPECT_EQ(DiffOffsets(rom.FileNow(), expected), std::vector<std::size_t>{});
}

TEST(LearnsetTable, SaveWritesEditsOfSeveralPokemonToTheirOwnBytes) {
  Image image;
  const Bytes original = image.Build();
  Loaded rom(original);
  rom.data.SetEntry(1, 1, 5);     // Pokemon 1: level 1 -> 5
  rom.data.SetEntry(1, 4, 0xFA);  // and its second attack
  rom.data.SetEntry(100, 2, 3);
  rom.data.SetEntry(251, 6, 250);
  EXPECT_TRUE(rom.data.SaveLearnTable());

  Bytes expected = original;
  expected[0x429B7] = 5;  // Pokemon 1's attacks start right after its 01 10 02 00
  expected[image.entry_offset[1][4]] = 0xFA;
  expected[image.entry_offset[100][2]] = 3;
  expected[image.entry_offset[251][6]] = 250;
  EXPECT_EQ(image.entry_offset[1][1], 0x429B7u);
  EXPECT_EQ(DiffOffsets(rom.FileNow(), expected), std::vector<std::size_t>{});
  // The copy in memory follows, so a second load sees the edits.
  rom.data.LoadLearnTable();
  EXPECT_EQ(rom.data.Entry(100, 2), 3);
}

TEST(LearnsetTable, SavingWithoutEditsLeavesTheFileAsItWas) {
  Image image;
  const Bytes original = image.Build();
  Loaded rom(original);
  EXPECT_TRUE(rom.data.SaveLearnTable());
  EXPECT_EQ(rom.FileNow(), original);
}

// Edits are written only where the walk goes: a table entry past the end of
// a list (the missing attack of an odd list) has no byte to go to.
TEST(LearnsetTable, AnEntryPastTheEndOfAListIsNotWritten) {
  Image image;
  image.records[4] = {{}, {0x05, 0x10, 0x09}};
  const Bytes original = image.Build();
  Loaded rom(original);
  rom.data.SetEntry(4, 4, 0x20);
  rom.data.SetEntry(4, 5, 0x20);
  rom.data.SetEntry(4, kLearnRowEntries, 0x20);  // the screen's last entry
  EXPECT_TRUE(rom.data.SaveLearnTable());
  EXPECT_EQ(rom.FileNow(), original);
  // The screen still shows them.
  EXPECT_EQ(rom.data.Entry(4, 4), 0x20);
  EXPECT_EQ(rom.data.Entry(4, kLearnRowEntries), 0x20);
}

// Insert and Delete on a small image whose lists are followed by other data
// (no free space) and whose pointer table leads to them.
TEST(LearnsetLists, InsertAndDeleteOnlyWhereThereIsRoomAndWholePairs) {
  Image image;
  image.pointers = true;
  image.records[2] = {{}, {0x01, 0x03, 0x09}};  // the last level has no attack
  const Bytes original = image.Build();
  Loaded rom(original);
  ASSERT_EQ(rom.data.Room(), ListsRoom::kOtherData);
  EXPECT_EQ(rom.data.FreeSpace(), 0);
  EXPECT_EQ(rom.data.InsertPair(1, 1), ListEdit::kNoRoom);
  EXPECT_EQ(rom.data.InsertPair(2, 2), ListEdit::kUnfinishedPair);
  EXPECT_EQ(rom.data.DeletePair(2, 2), ListEdit::kDone);  // one byte given up
  EXPECT_EQ(rom.data.FreeSpace(), 1);
  EXPECT_EQ(rom.data.InsertPair(2, 1), ListEdit::kNoRoom);
  EXPECT_EQ(rom.data.DeletePair(2, 1), ListEdit::kLastPair);
  EXPECT_EQ(rom.data.DeletePair(1, 1), ListEdit::kDone);  // (01 21) gone, (07 2D) left
  EXPECT_EQ(rom.data.FreeSpace(), 3);
  EXPECT_EQ(rom.data.InsertPair(2, 1), ListEdit::kDone);  // (01 03) twice
  EXPECT_EQ(rom.data.FreeSpace(), 1);
  EXPECT_TRUE(rom.data.SaveLearnTable());

  const Bytes now = rom.FileNow();
  // Pokemon 1 keeps its place, Pokemon 2 starts two bytes earlier, every
  // later one a byte earlier; the byte given up is zero, the other data stays.
  EXPECT_EQ(Bytes(now.begin() + 0x429B3, now.begin() + 0x429C3),
            (Bytes{0x01, 0x10, 0x02, 0x00, 0x07, 0x2D, 0x00, 0x00, 0x01, 0x03, 0x01, 0x03, 0x00,
                   0x01, 0x0D, 0x04}));
  const auto pointers = now.begin() + static_cast<std::ptrdiff_t>(PointerTable());
  EXPECT_EQ(Bytes(pointers, pointers + 6), (Bytes{0xB3, 0x69, 0xBA, 0x69, 0xC0, 0x69}));
  const std::size_t end = image.walk_end - 2;  // one past Pokemon 251's list, as built
  EXPECT_EQ(now[end - 1], 0x00);
  EXPECT_EQ(Bytes(now.begin() + static_cast<std::ptrdiff_t>(end),
                  now.begin() + static_cast<std::ptrdiff_t>(end + 6)),
            kAfterRecords);
  for (int n = 3; n <= 251; ++n) {
    const std::size_t was = image.entry_offset[n].size() > 1 ? image.entry_offset[n][1] : 0;
    if (was != 0) {
      ASSERT_EQ(now[was - 1], image.records[n].attacks[0]) << "Pokemon " << n;
    }
  }
  // Loaded again: the lists as edited.
  rom.data.LoadLearnTable();
  ExpectRow(rom.data, 1, {0x07, 0x2D});
  ExpectRow(rom.data, 2, {0x01, 0x03, 0x01, 0x03});
  ExpectRow(rom.data, 251, image.records[251].attacks);
}

// A zero inside a list would end it early for the game: the save that packs
// the lists again refuses it, says so and writes nothing.
TEST(LearnsetLists, ASaveThatCannotPackTheListsWritesNothing) {
  Image image;
  image.pointers = true;
  const Bytes original = image.Build();
  Loaded rom(original);
  ASSERT_EQ(rom.data.DeletePair(1, 1), ListEdit::kDone);
  rom.data.SetEntry(3, 1, 0x00);
  EXPECT_FALSE(rom.data.SaveLearnTable());
  EXPECT_EQ(rom.FileNow(), original);
}

TEST(LearnsetLists, WithoutAPointerTableNothingIsInsertedOrDeleted) {
  Image image;
  Loaded rom(image.Build());
  EXPECT_EQ(rom.data.Room(), ListsRoom::kNoPointerTable);
  EXPECT_EQ(rom.data.InsertPair(1, 0), ListEdit::kNotMovable);
  EXPECT_EQ(rom.data.DeletePair(1, 1), ListEdit::kNotMovable);
  ExpectRow(rom.data, 1, {0x01, 0x21, 0x07, 0x2D});
}

struct ShortFileCase {
  const char* what;
  std::size_t size;
};

// A file that ends early: every load stops at its end, what it holds is
// loaded, and the save writes nothing past it.
TEST(LearnsetShortFile, LoadsWhatIsThereAndWritesNothingPastTheEnd) {
  Image image;
  const Bytes full = image.Build();
  const std::size_t mid_walk = image.entry_offset[120][3];
  const std::size_t mid_attacks = kAttacks + 40;
  const std::size_t mid_names = kNames + 10 * 99 + 4;  // inside Pokemon 100's record
  const std::vector<ShortFileCase> cases = {
      {"ends inside the walk", mid_walk},
      {"ends right after the walk's start", kLists + 3},
      {"ends before the walk", 0x40000},
      {"ends inside the Pokemon names", mid_names},
      {"ends inside the attack names", mid_attacks},
      {"empty", 0},
  };
  for (const ShortFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.size));
    Loaded rom(bytes);
    const LearnsetData& data = rom.data;
    if (c.size == mid_walk) {
      for (int n = 1; n <= 119; ++n) ExpectRow(data, n, image.records[n].attacks);
      const Bytes& cut = image.records[120].attacks;
      ExpectRow(data, 120, Bytes(cut.begin(), cut.begin() + 2));
      for (int n = 121; n <= 252; ++n) ExpectRow(data, n, {});
    } else if (c.size <= kLists + 3) {
      for (int n = 0; n <= 252; ++n) ExpectRow(data, n, {});
    } else {  // the walk was over before the end
      for (int n = 1; n <= 251; ++n) ExpectRow(data, n, image.records[n].attacks);
    }
    if (c.size == mid_names) {
      EXPECT_EQ(data.PokemonName(99), Decoded(DefaultPokemonName(99)));
      EXPECT_EQ(data.PokemonName(100), Decoded(DefaultPokemonName(100).substr(0, 4)));
      EXPECT_EQ(data.PokemonName(101), "");
    }
    if (c.size == mid_attacks) {
      std::size_t at = kAttacks;
      int a = 1;
      for (; at + image.attacks[a].size() < mid_attacks; at += image.attacks[a].size() + 1, ++a) {
        EXPECT_EQ(data.AttackName(a), Decoded(image.attacks[a]));
      }
      EXPECT_EQ(data.AttackName(a), Decoded(image.attacks[a].substr(0, mid_attacks - at)));
      EXPECT_EQ(data.AttackName(a + 1), "");
    }
    EXPECT_TRUE(rom.data.SaveLearnTable());
    EXPECT_EQ(rom.FileNow(), bytes);
  }
}

struct FillCase {
  std::uint8_t fill;
  std::string pokemon_name;  // every Pokemon's
  std::size_t first_attack_length;
};

// Images with no structure at all: the loads end (at the end of the table's
// bank or where the counting says), nothing is changed by a save, and it is quick.
TEST(LearnsetStrangeImages, UniformImagesLoadAndSaveUnchanged) {
  const std::size_t size = 2 * 1024 * 1024;
  // No 0x50: attack 1 runs to the end of its bank, 0x1B4000.
  const std::size_t bank_rest = 0x2A8C;
  const std::vector<FillCase> cases = {
      {0x00, "##########", bank_rest},
      {0x50, "", 0},  // 250 empty attack names; the walk runs to the end
      {0xFF, "9999999999", bank_rest},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fill 0x" << std::hex << int{c.fill});
    const Bytes bytes(size, c.fill);
    const auto start = std::chrono::steady_clock::now();
    Loaded rom(bytes);
    EXPECT_TRUE(rom.data.SaveLearnTable());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(rom.data.PokemonName(1), c.pokemon_name);
    EXPECT_EQ(rom.data.PokemonName(251), c.pokemon_name);
    EXPECT_EQ(rom.data.AttackName(1).size(), c.first_attack_length);
    EXPECT_EQ(rom.data.AttackName(250), "");
    for (int n = 0; n <= 252; ++n) ExpectRow(rom.data, n, {});
    EXPECT_EQ(rom.FileNow(), bytes);
  }
}

}  // namespace
}  // namespace gsedit
