/*
 * Lays made-up trainer classes and parties into a synthetic ROM image and notes where each piece
 * landed, so tests can compare against known offsets. A layout's classes are first built as plain
 * specs, then encoded to bytes and placed one after another, and the pointer table and a piece of
 * code that loads its address are written last. Each layout has one shared record of offsets,
 * refilled whenever its trainers are written, so the writing must come before a lookup. Further
 * helpers fill the rest of the bank with extra parties and find a party by counting end bytes.
 */
#include "support/synthetic_trainers.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gsedit::fixture {
namespace {

constexpr std::uint8_t kEnd = 0x50;
// Parties are found by counting this byte, so it must not occur inside one. That also bars the
// digit 9 from trainer names, as GameText's digits end at 0xFF.
constexpr std::uint8_t kPartyEnd = 0xFF;
constexpr std::size_t kBank = 0x0E;
constexpr std::size_t kBankStart = kBank * 0x4000;
constexpr std::size_t kBankEnd = kBankStart + 0x4000;
constexpr std::size_t kCodeAt = 0x38100;
constexpr int kRivalClass = 8;  // class 9, after the eight leaders

// Short names: Gold's list must fit between the item names and the Pokemon
// names.
constexpr std::array<std::string_view, 67> kClassNames{
    "LEADER", "LEADER", "LEADER", "LEADER", "LEADER", "LEADER", "LEADER", "LEADER", "RIVAL",
    "PROF.",  "ELITE",  "ELITE",  "ELITE",  "ELITE",  "CHAMP",  "YOUNG",  "LASS",   "BIRD",
    "BUG",    "HIKER",  "BIKER",  "SAGE",   "PICNIC", "CAMPER", "EXEC",   "GRUNT",  "FISHER",
    "SWIM",   "SAILOR", "NERD",   "GUITAR", "BURGLR", "FIRE",   "JUGGLR", "BELT",   "PSYCH",
    "MEDIUM", "BOARD",  "KIMONO", "TWINS",  "COP",    "SCI",    "FAN",    "BEAUTY", "POKEMN",
    "GENTS",  "SKIER",  "TEACH",  "MAID",   "OFFICR", "COOL",   "COOLF",  "BLUE",   "RED",
    "CAL",    "MONK",   "DRAGON", "BRAT",   "CLOWN",  "ACE",    "BUTLER", "ROCKER", "SCOUT",
    "CADET",  "RANGER", "ELDER",  "MYSTIC"};

constexpr std::array<std::string_view, 8> kLeaders{"FALKNER", "WHITNEY", "BUGSY", "MORTY",
                                                   "PRYCE",   "JASMINE", "CHUCK", "CLAIR"};
constexpr std::array<std::string_view, 12> kNames{
    "JOEY", "MIKEY", "ALBERT", "GORDON", "IAN", "KATE", "ROD", "ABE", "BRYAN", "LINDA", "JO", "ED"};

// Party() writes item and attacks only if the party's type asks for them; otherwise the values
// here are dropped.
struct Mon {
  int level, species, item;
  std::array<int, 4> attacks;
};

// Type is a pair of flags: 2 adds an item byte, 1 adds four attack bytes, always in the order
// level, species, item, attacks. A Pokemon thus takes 2, 6, 3 or 7 bytes for types 0, 1, 2 and 3.
Bytes Party(const std::string& name, int type, const std::vector<Mon>& mons) {
  Bytes bytes = name == "?" ? Bytes{0xE6} : GameText(name);
  bytes.push_back(kEnd);
  bytes.push_back(static_cast<std::uint8_t>(type));
  for (const Mon& mon : mons) {
    bytes.push_back(static_cast<std::uint8_t>(mon.level));
    bytes.push_back(static_cast<std::uint8_t>(mon.species));
    if (type & 2) bytes.push_back(static_cast<std::uint8_t>(mon.item));
    if (type & 1) {
      for (const int a : mon.attacks) bytes.push_back(static_cast<std::uint8_t>(a));
    }
  }
  bytes.push_back(kPartyEnd);
  return bytes;
}

// k Pokemon made up from a seed; no byte 0xFF, attacks 1-251, items 1-254.
std::vector<Mon> Mons(int seed, int k) {
  std::vector<Mon> mons;
  for (int i = 0; i < k; ++i) {
    // Seed 5, i 0 gives s = 35: level 40, species 106, item 176, attacks 36, 76, 0, 126.
    const int s = seed * 7 + i * 13;
    mons.push_back({5 + (s % 60),
                    1 + (s * 3) % 251,
                    1 + (s * 5) % 254,
                    {1 + s % 251, 1 + (s + 40) % 251, 0, 1 + (s + 90) % 251}});
  }
  return mons;
}

struct PartySpec {
  std::string name;
  int type;
  std::vector<Mon> mons;
};

// Every class's parties, class 1 first.
std::vector<std::vector<PartySpec>> Classes(Layout layout) {
  const bool crystal = layout == Layout::kCrystal;
  const int count = crystal ? 67 : 66;
  std::vector<std::vector<PartySpec>> classes(static_cast<std::size_t>(count));
  // The leaders: every party type, one party of six.
  classes[0].push_back({"FALKNER", 0, {{7, 16, 0, {}}, {9, 17, 0, {}}}});
  // Type 0 stores two bytes per Pokemon, so this third one moves every later party by two while
  // the pointer table stays put.
  if (layout == Layout::kShiftedGold) classes[0][0].mons.push_back({9, 21, 0, {}});
  classes[1].push_back({"WHITNEY", 0, {{18, 35, 0, {}}, {20, 241, 0, {}}}});
  classes[2].push_back({"BUGSY", 1, {{14, 11, 0, {33, 81, 0, 0}}, {16, 123, 0, {98, 43, 0, 0}}}});
  classes[3].push_back({"MORTY", 2, {{21, 92, 0x2E, {}}, {25, 94, 0x5B, {}}}});
  classes[4].push_back(
      {"PRYCE", 3, {{27, 86, 0x2E, {29, 45, 0, 0}}, {31, 221, 0x51, {34, 181, 0, 0}}}});
  classes[5].push_back({"JASMINE", 3, Mons(5, 3)});
  classes[6].push_back({"CHUCK", 1, Mons(6, 2)});
  classes[7].push_back({"CLAIR", 3, Mons(7, 6)});
  // The rival: each party names a starter, by the ball the player did not take.
  const std::array<int, 3> starters{152, 155, 158};
  for (int battle = 0; battle < 2; ++battle) {
    for (int s = 0; s < 3; ++s) {
      // The second battle uses the next species number (153, 156, 159) at level 15, behind a level
      // 14 Pokemon put in front.
      const int species = starters[static_cast<std::size_t>(s)] + battle;
      std::vector<Mon> mons{{5 + 10 * battle, species, 0, {33, 45, 0, 0}}};
      if (battle > 0) mons.insert(mons.begin(), {14, 92, 0, {95, 122, 0, 0}});
      classes[kRivalClass].push_back({"?", battle == 0 ? 0 : 1, mons});
    }
  }
  // Class 10 (the professor's) has no trainers.
  for (int c = 10; c < count; ++c) {
    if (c == 24) continue;  // another class without trainers
    const int trainers = 1 + (c + (crystal ? 1 : 0)) % 3;
    for (int t = 0; t < trainers; ++t) {
      const std::string name(kNames[static_cast<std::size_t>((c + t) % kNames.size())]);
      // Stepping type and size by c + t mixes all four types with teams of one to six. Class index
      // 10, trainer 0 becomes JO, type 2, five Pokemon.
      classes[static_cast<std::size_t>(c)].push_back(
          {name, (c + t) % 4, Mons(c * 3 + t, 1 + (c + t) % 6)});
    }
  }
  // Two trainers of one name in one class, as the games have them.
  classes[15].push_back({"JOEY", 0, {{15, 20, 0, {}}}});
  classes[15].push_back({"JOEY", 2, {{17, 20, 0x1E, {}}}});
  return classes;
}

// One slot per Layout value, indexed by the enum.
std::array<TrainerFacts, 4>& AllFacts() {
  static std::array<TrainerFacts, 4> facts;
  return facts;
}

// The two-byte address of an offset as seen in the switchable bank window, low byte first: 0x3993E
// becomes 0x593E, stored as 3E 59.
Bytes Le(std::size_t offset) {
  const std::size_t address = 0x4000 + offset % 0x4000;
  return {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
}

void PutBytes(Bytes& image, std::size_t at, const Bytes& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Only zero bytes may be written over, so a layout whose pieces collide fails at build time.
    if (image.at(at + i) != 0) throw std::logic_error("trainer data overwrites other data");
    image[at + i] = bytes[i];
  }
}

}  // namespace

void WriteSyntheticTrainers(Bytes& image, Layout layout, std::size_t class_names_at,
                            std::vector<std::pair<std::size_t, std::size_t>>& code) {
  TrainerFacts& f = AllFacts()[static_cast<std::size_t>(layout)];
  // The lists below are only appended to, so a second build of the same layout would double them
  // without this reset.
  f = {};
  const bool crystal = layout == Layout::kCrystal;
  const std::vector<std::vector<PartySpec>> classes = Classes(layout);
  const std::size_t count = classes.size();

  // The class names after the item names; Crystal's code that followed them
  // moves behind them.
  Bytes moved;
  if (crystal) {
    for (std::size_t at = class_names_at; image[at] != 0; ++at) {
      moved.push_back(image[at]);
      // Cleared so that PutBytes accepts the class names here.
      image[at] = 0;
    }
  }
  f.class_names = class_names_at;
  std::size_t at = class_names_at;
  for (std::size_t c = 0; c < count; ++c) {
    f.class_names_bytes.push_back(GameText(kClassNames[c]));
    PutBytes(image, at, Cat(f.class_names_bytes.back(), {kEnd}));
    at += f.class_names_bytes.back().size() + 1;
  }
  PutBytes(image, at, moved);

  f.pointers = crystal ? 0x39999 : 0x3993E;
  f.first_party = f.pointers + 2 * count;
  f.rival_class = kRivalClass;
  at = f.first_party;
  Bytes pointers;
  for (std::size_t c = 0; c < count; ++c) {
    f.class_starts.push_back(at);
    if (classes[c].empty()) f.empty_classes.push_back(static_cast<int>(c));
    // An empty class adds no bytes, so its pointer equals that of the next class.
    pointers = Cat(pointers, Le(at));
    std::vector<SyntheticParty> parties;
    for (const PartySpec& spec : classes[c]) {
      SyntheticParty party{at, Party(spec.name, spec.type, spec.mons),
                           spec.name == "?" ? Bytes{0xE6} : GameText(spec.name), spec.type,
                           static_cast<int>(spec.mons.size())};
      if (static_cast<int>(c) == kRivalClass) {
        const std::size_t record = 2 + (spec.type & 2 ? 1 : 0) + (spec.type & 1 ? 4 : 0);
        // Skips the name, its 0x50 and the type byte. In the rival's second battle the name is one
        // byte and a record six, so the starter's species, second in the party, lies at at + 3 + 6
        // + 1.
        const std::size_t first = at + party.name.size() + 2;
        for (std::size_t k = 0; k < spec.mons.size(); ++k) {
          if (spec.mons[k].species >= 152 && spec.mons[k].species <= 160)
            f.rival_starter_bytes.push_back(first + k * record + 1);
        }
      }
      PutBytes(image, at, party.bytes);
      at += party.bytes.size();
      parties.push_back(std::move(party));
    }
    f.parties.push_back(std::move(parties));
  }
  f.parties_end = at;
  // Written only now because each address depends on the length of all parties before it.
  PutBytes(image, f.pointers, pointers);
  if (f.parties_end + 1000 > kBankEnd) throw std::logic_error("trainer parties overflow");

  // dec a; ld c, a; ld b, 0; ld hl, TrainerGroups; add hl, bc (x2);
  // ld a, [hli]; ld h, [hl]; ld l, a; ld a, [wTrainerID]; ...
  const Bytes load = Cat(Cat({0xFA, 0x3F, 0xD2, 0x3D, 0x4F, 0x06, 0x00, 0x21}, Le(f.pointers)),
                         {0x09, 0x09, 0x2A, 0x66, 0x6F, 0xFA, 0x40, 0xD2, 0x47, 0xC9});
  PutBytes(image, kCodeAt, load);
  code.emplace_back(kCodeAt, load.size());
  // The recorded offset skips the three-byte load and starts at the 0x3D.
  f.code = kCodeAt + 3;
}

const TrainerFacts& SyntheticTrainerFacts(Layout layout) {
  // Called for its effect, not its result: the slot stays empty until this layout's trainers have
  // been written.
  SyntheticRomFacts(layout);
  return AllFacts()[static_cast<std::size_t>(layout)];
}

// Appends parties behind the last one until exactly the given number of zeros is left in the bank.
// With no marker between classes, they read as more parties of the last class. The shared facts
// don't include them; their number goes to added, which may be null.
Bytes WithTrainerZeroRun(Layout layout, std::size_t zeros, int* added) {
  const TrainerFacts& f = SyntheticTrainerFacts(layout);
  Bytes image = BuildSyntheticRom({.layout = layout});
  std::size_t left = f.bank_end - f.parties_end;
  if (left < zeros + 8) throw std::logic_error("not that many zeros to fill");
  std::size_t at = f.parties_end;
  int parties = 0;
  int seed = 0;
  while (left > zeros) {
    // A party of 8 to 16 bytes, or the last one exactly what is left over.
    std::size_t length = std::min<std::size_t>(16, left - zeros);
    // A remainder under 8 bytes is too short for another party, so this one shrinks to leave
    // exactly 8: with 20 to fill, 12 and then 8.
    if (left - zeros - length < 8 && left - zeros - length > 0) length = left - zeros - 8;
    // name (length - 6 letters), 0x50, type 0, one Pokemon, 0xFF
    const std::string name(length - 6 + 1, static_cast<char>('A' + seed % 26));
    // The name gets length - 5 letters; 0x50, type, level, species and 0xFF make up the other five
    // bytes.
    Bytes party = Party(name.substr(0, length - 5), 0, {{10 + seed % 50, 1 + seed % 251, 0, {}}});
    std::copy(party.begin(), party.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    at += party.size();
    left -= party.size();
    ++parties;
    ++seed;
  }
  if (left != zeros) throw std::logic_error("the zero run came out wrong");
  if (added) *added = parties;
  return image;
}

// Offset of party n, counted from 1, in a class counted from 0. It steps past n - 1 end bytes, so
// n = 1 gives the class start. The class's end isn't checked: an n beyond its parties lands in the
// next class.
std::size_t GameWalk(const Bytes& image, std::size_t pointers, int class_index, int n) {
  const std::size_t p = pointers + 2 * static_cast<std::size_t>(class_index);
  std::size_t at = kBankStart + (image[p] | image[p + 1] << 8) - 0x4000;
  for (int skipped = 0; skipped < n - 1; ++at) skipped += image[at] == kPartyEnd;
  return at;
}

}  // namespace gsedit::fixture
