#include "rom/layout.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "rom/lz.h"
#include "rom/registry.h"
#include "rom/tables/base_data.h"
#include "rom/tables/copyright_gfx.h"
#include "rom/tables/item_names.h"
#include "rom/tables/move_data.h"
#include "rom/tables/move_names.h"
#include "rom/tables/pokemon_names.h"
#include "rom/tables/pokemon_palettes.h"
#include "rom/tables/pokemon_pictures.h"
#include "rom/tables/tm_hm_list.h"
#include "rom/tables/town_map.h"
#include "rom/tables/trainer_parties.h"
#include "rom/tables/type_names.h"
#include "rom/tables/wild_mons.h"
#include "text/code_table.h"

namespace gsedit {
namespace {

// ---- The code that points at the tables.

constexpr int kAny = -1;  // any byte
constexpr int kLo = -2;   // low byte of the address carried
constexpr int kHi = -3;   // high byte
constexpr int kLo2 = -4;  // a second address
constexpr int kHi2 = -5;
constexpr int kBank = -6;   // a bank byte
constexpr int kCount = -7;  // a count byte
constexpr int kBank2 = -8;  // a second bank byte

struct Signature {
  std::vector<int> bytes;
};

// ld a, [wNamedObjectType]; dec a; ld e, a; ld d, 0; ld hl, NamesPointers;
// add hl, de (x3); ld a, [hli]
const Signature kNamesPointersCode{
    {0xFA, kAny, kAny, 0x3D, 0x5F, 0x16, 0x00, 0x21, kLo, kHi, 0x19, 0x19, 0x19, 0x2A}};
// push hl; ld hl, PokedexDataPointerTable; ld a, b; dec a; ld d, 0; ld e, a;
// add hl, de (x2); ld e, [hl]; inc hl; ld d, [hl]
const Signature kPokedexPointersCode{
    {0xE5, 0x21, kLo, kHi, 0x78, 0x3D, 0x16, 0x00, 0x5F, 0x19, 0x19, 0x5E, 0x23, 0x56}};
// Gold and Silver: rlca; rlca; and 3; add BANK(first entries)
const Signature kPokedexBankRuleGoldSilver{{0x07, 0x07, 0xE6, 0x03, 0xC6, kBank}};
// Crystal: push de; rlca; rlca; and 3; ld hl, .PokedexEntryBanks; ld d, 0;
// ld e, a; add hl, de; ld b, [hl]
const Signature kPokedexBankRuleCrystal{
    {0xD5, 0x07, 0x07, 0xE6, 0x03, 0x21, kLo, kHi, 0x16, 0x00, 0x5F, 0x19, 0x46}};
// ld c, 0; ld hl, EvosAttacksPointers; ld b, 0; add hl, bc (x2); ld a, [hli];
// ld h, [hl]; ld l, a
const Signature kEvosAttacksCode{
    {0x0E, 0x00, 0x21, kLo, kHi, 0x06, 0x00, 0x09, 0x09, 0x2A, 0x66, 0x6F}};
// ld de, JohtoMap; jr +3; ld de, KantoMap; ld hl, ...; ld a, [de]
const Signature kTownMapsCode{
    {0x11, kLo, kHi, 0x18, 0x03, 0x11, kLo2, kHi2, 0x21, kAny, kAny, 0x1A}};
// ld hl, TownMapGFX; ld de, vTiles2; ld a, BANK(TownMapGFX); call
const Signature kTownMapGfxCode{{0x21, kLo, kHi, 0x11, 0x00, 0x90, 0x01, 0x30, kBank, 0xCD}};
// ld de, CopyrightGFX; ld hl, vTiles2 tile $60; lb bc, BANK(CopyrightGFX), N; call.
// N is the count of tiles: 30 in Gold and Silver, 29 in Crystal; the games
// load other tiles into the same place with the same bytes and other counts.
const Signature kCopyrightCode{{0x11, kLo, kHi, 0x21, 0x00, 0x96, 0x01, kCount, kBank, 0xCD}};
// dec a; ld c, a; ld b, 0; ld hl, TrainerGroups; add hl, bc (x2); ld a, [hli];
// ld h, [hl]; ld l, a; ld a, [...]
const Signature kTrainerGroupsCode{
    {0x3D, 0x4F, 0x06, 0x00, 0x21, kLo, kHi, 0x09, 0x09, 0x2A, 0x66, 0x6F, 0xFA}};
// ld hl, TypeNames; ld e, a; ld d, 0; add hl, de (x2); ld a, [hli]; ld h, [hl];
// ld l, a; ld de, ...
const Signature kTypeNamesCode{
    {0x21, kLo, kHi, 0x5F, 0x16, 0x00, 0x19, 0x19, 0x2A, 0x66, 0x6F, 0x11}};
// ld hl, TMHMMoves; .loop: ld a, [hli]; and a; jr z, .end; cp b; jr z, .found;
// inc c; jr .loop
const Signature kTmHmMovesCode{
    {0x21, kLo, kHi, 0x2A, 0xA7, 0x28, 0x13, 0xB8, 0x28, 0x03, 0x0C, 0x18}};
// pop bc; ret; ld hl, Moves; ld bc, MOVE_LENGTH; call AddNTimes;
// ld a, BANK(Moves); jp FarCopyBytes
const Signature kMovesCode{
    {0xC1, 0xC9, 0x21, kLo, kHi, 0x01, 0x07, 0x00, 0xCD, kAny, kAny, 0x3E, kBank, 0xC3}};
// GetBaseData, in bank 0: cp EGG; jr z, .egg; dec a; ld bc, BASE_DATA_SIZE;
// ld hl, BaseData; call AddNTimes. The bank is switched to a few bytes
// before: ld a, BANK(BaseData); rst Bankswitch.
const Signature kBaseDataCode{
    {0xFE, 0xFD, 0x28, 0x15, 0x3D, 0x01, 0x20, 0x00, 0x21, kLo, kHi, 0xCD}};
const Signature kBaseDataBankCode{{0x3E, kBank, 0xD7}};
constexpr std::size_t kBaseDataBankWithin = 8;  // bytes before the signature
// Gold and Silver: ld hl, PokemonPicPointers (4000); ld a, [wCurPartySpecies];
// ld d, BANK(PokemonPicPointers); cp UNOWN; jr z, .unown; cp EGG
const Signature kPicturesCodeGoldSilver{
    {0x21, 0x00, 0x40, 0xFA, kAny, kAny, 0x16, kBank, 0xFE, 0xC9, 0x28, kAny, 0xFE, 0xFD}};
// What follows it: jr nz, .not_egg; ld hl, EggPic; ld a, BANK(EggPic); jr .ok;
// .unown: ld a, [wUnownLetter]; ld d, BANK(UnownPicPointers)
const Signature kEggCodeGoldSilver{
    {0x20, kAny, 0x21, kLo, kHi, 0x3E, kBank, 0x18, kAny, 0xFA, kAny, kAny, 0x16, kBank2}};
// Crystal: cp UNOWN; jr z, .unown; ld a, [wCurPartySpecies]; ld d, BANK(PokemonPicPointers);
// jr .ok; .unown: ld a, [wUnownLetter]; ld d, BANK(UnownPicPointers); .ok: ld hl, 4000
const Signature kPicturesCodeCrystal{{0xFE, 0xC9, 0x28, 0x07, 0xFA, kAny, kAny, 0x16, kBank, 0x18,
                                      0x05, 0xFA, kAny, kAny, 0x16, kBank2, 0x21, 0x00, 0x40}};
// FixPicBank: push bc; ld b, a; ld hl, .FixPicBankTable; .loop: ld a, [hli];
// cp -1; jr z, .done; inc hl; cp b; jr nz, .loop
const Signature kPicBankCode{
    {0xC5, 0x47, 0x21, kLo, kHi, 0x2A, 0xFE, 0xFF, 0x28, kAny, 0x23, 0xB8, 0x20, kAny}};
// ld h, 0; add hl, hl (x3); ld bc, PokemonPalettes; add hl, bc; ret
const Signature kPalettesCode{
    {0x26, 0x00, 0x29, 0x29, 0x29, 0x01, kLo, kHi, 0x09, 0xC9, 0xC5, 0xCD}};
// ld hl, SwarmGrassWildMons; ld bc, 47; call LookUpWildmonsForMapDE; ret c;
// ld hl, JohtoGrassWildMons; ld de, KantoGrassWildMons; call ...; ld bc, 47.
// The water lists' code is the same with 9 for 47. The Kanto address is
// read at kWildKantoByte.
const Signature kWildGrassCode{{0x21, kLo,  kHi,  0x01, 0x2F, 0x00, 0xCD, kAny, kAny, 0xD8, 0x21,
                                kLo2, kHi2, 0x11, kAny, kAny, 0xCD, kAny, kAny, 0x01, 0x2F, 0x00}};
const Signature kWildWaterCode{{0x21, kLo,  kHi,  0x01, 0x09, 0x00, 0xCD, kAny, kAny, 0xD8, 0x21,
                                kLo2, kHi2, 0x11, kAny, kAny, 0xCD, kAny, kAny, 0x01, 0x09, 0x00}};
constexpr long long kWildKantoByte = 14;

struct Match {
  long long at = 0;  // the first byte of the signature
  int address = 0;
  int address2 = 0;
  int bank = 0;
  int bank2 = 0;
  int count = 0;
};

bool MatchesAt(std::span<const std::uint8_t> image, std::size_t at, const Signature& sig,
               Match& match) {
  if (at + sig.bytes.size() > image.size()) return false;
  int lo = 0, hi = 0, lo2 = 0, hi2 = 0;
  for (std::size_t i = 0; i < sig.bytes.size(); ++i) {
    const int want = sig.bytes[i];
    const int b = image[at + i];
    switch (want) {
      case kAny:
        break;
      case kLo:
        lo = b;
        break;
      case kHi:
        hi = b;
        break;
      case kLo2:
        lo2 = b;
        break;
      case kHi2:
        hi2 = b;
        break;
      case kBank:
        match.bank = b;
        break;
      case kCount:
        match.count = b;
        break;
      case kBank2:
        match.bank2 = b;
        break;
      default:
        if (b != want) return false;
    }
  }
  match.at = static_cast<long long>(at);
  match.address = lo | hi << 8;
  match.address2 = lo2 | hi2 << 8;
  return true;
}

// Calls visit(offset) for every offset of byte b in the image, found with
// memchr: most of an image is runs of 0x00 and 0xFF, which it passes fast.
template <typename Visit>
void ForEachByte(std::span<const std::uint8_t> image, std::uint8_t b, Visit visit) {
  const std::uint8_t* const begin = image.data();
  const std::uint8_t* const end = begin + image.size();
  for (const std::uint8_t* p = begin; p < end; ++p) {
    p = static_cast<const std::uint8_t*>(std::memchr(p, b, static_cast<std::size_t>(end - p)));
    if (p == nullptr) return;
    visit(static_cast<std::size_t>(p - begin));
  }
}

std::vector<Match> FindAll(std::span<const std::uint8_t> image, const Signature& sig) {
  // Look for the first fixed byte that is neither 0x00 nor 0xFF.
  std::size_t key = 0;
  while (key + 1 < sig.bytes.size() &&
         (sig.bytes[key] < 0 || sig.bytes[key] == 0x00 || sig.bytes[key] == 0xFF))
    ++key;
  std::vector<Match> matches;
  ForEachByte(image, static_cast<std::uint8_t>(sig.bytes[key]), [&](std::size_t found) {
    Match match;
    if (found >= key && MatchesAt(image, found - key, sig, match)) matches.push_back(match);
  });
  return matches;
}

int BankOf(long long offset) { return static_cast<int>(offset / kBankSize); }

// The offset of a banked address, or nothing when it is no address of a
// switchable bank.
std::optional<long long> Banked(int bank, int address) {
  if (bank == 0 || address < 0x4000 || address > 0x7FFF) return std::nullopt;
  return BankedOffset(bank, address);
}

// Every match must give the same target; none or two different: nothing.
template <typename Target>
auto OneTarget(const std::vector<Match>& matches, Target target)
    -> decltype(target(matches.front())) {
  if (matches.empty()) return std::nullopt;
  const auto first = target(matches.front());
  for (const Match& m : matches) {
    if (target(m) != first) return std::nullopt;
  }
  return first;
}

// ---- Checks for sense.

int At(std::span<const std::uint8_t> image, long long offset) {
  return offset >= 0 && offset < static_cast<long long>(image.size())
             ? image[static_cast<std::size_t>(offset)]
             : -1;
}

int Word(std::span<const std::uint8_t> image, long long offset) {
  const int lo = At(image, offset);
  const int hi = At(image, offset + 1);
  return lo < 0 || hi < 0 ? -1 : lo | hi << 8;
}

// A name byte: the end code, the blank and the other code the editors show
// as one, "POKe" (one code), letters and signs. No zero, no other control
// code.
bool NameByte(int b) {
  constexpr int kCodePoke = 0x54;
  return b == kCodeEnd || b == kCodeAltBlank || b == kCodePoke || b >= kCodeBlank;
}

// 251 ten-byte records of name bytes.
bool PokemonNamesLookRight(std::span<const std::uint8_t> image, long long offset) {
  for (long long i = 0; i < 1LL * kPokemonCount * kPokemonNameLength; ++i) {
    if (!NameByte(At(image, offset + i))) return false;
  }
  return true;
}

// One past the last of `count` names from `offset`, each ended by 0x50
// within 20 bytes, none holding a zero; nothing where the list is not so.
std::optional<long long> NameListEnd(std::span<const std::uint8_t> image, long long offset,
                                     int count) {
  constexpr int kLongestName = 20;
  for (int n = 0; n < count; ++n) {
    int length = 0;
    for (;; ++offset, ++length) {
      const int b = At(image, offset);
      if (b <= 0 || length > kLongestName) return std::nullopt;
      if (b == kCodeEnd) break;
    }
    ++offset;
  }
  return offset;
}

// The lists the names table at `table` points at (Pokemon, attacks, items,
// trainer classes and the rest); none of the game's name lists runs into
// another.
std::vector<long long> NameListStarts(std::span<const std::uint8_t> image, long long table) {
  constexpr int kEntries = 8;
  std::vector<long long> starts;
  for (int e = 0; e < kEntries; ++e) {
    const auto start = [&]() -> std::optional<long long> {
      const int bank = At(image, table + 3 * e);
      const int address = Word(image, table + 3 * e + 1);
      if (bank <= 0 || address < 0x4000 || address > 0x7FFF) return std::nullopt;
      return BankedOffset(bank, address);
    }();
    if (start) starts.push_back(*start);
  }
  return starts;
}

// Whether the bytes [first, end) of a name list hold the start of no other
// list of the names table.
bool RunsIntoNoOtherList(long long first, long long end, const std::vector<long long>& starts) {
  return std::none_of(starts.begin(), starts.end(),
                      [&](long long start) { return start > first && start < end; });
}

// The names table in bank 0, where the code that reads it leads to one.
std::optional<long long> NamesTable(std::span<const std::uint8_t> image) {
  return OneTarget(FindAll(image, kNamesPointersCode),
                   [](const Match& m) -> std::optional<long long> {
                     if (m.address >= 0x4000) return std::nullopt;
                     return m.address;
                   });
}

bool PokemonNamesThere(std::span<const std::uint8_t> image, long long offset,
                       const std::vector<long long>& starts) {
  return PokemonNamesLookRight(image, offset) &&
         RunsIntoNoOtherList(offset, offset + 1LL * kPokemonCount * kPokemonNameLength, starts);
}

bool NameListThere(std::span<const std::uint8_t> image, long long offset, int count,
                   const std::vector<long long>& starts) {
  const std::optional<long long> end = NameListEnd(image, offset, count);
  return end && RunsIntoNoOtherList(offset, *end, starts);
}

// 251 addresses of the table's bank, each leading to two lists (evolutions,
// then level-up attacks) ended by 0x00, or by the bank's end (a damaged last
// list): what the game reads through them. They need not rise: a hack may move a list behind the
// others or let two Pokemon share one.
bool PointersLeadToLists(std::span<const std::uint8_t> image, long long table) {
  const int bank = BankOf(table);
  const long long bank_end = BankEnd(table);
  for (int n = 0; n < kPokemonCount; ++n) {
    const int address = Word(image, table + 2 * n);
    if (address < 0x4000 || address > 0x7FFF) return false;
    long long at = BankedOffset(bank, address);
    for (int list = 0; list < 2 && at < bank_end; ++list, ++at) {
      while (at < bank_end && At(image, at) > 0) ++at;
      // A list that runs to the bank's end is read up to there.
      if (at < bank_end && At(image, at) != 0) return false;
    }
  }
  return true;
}

// 251 addresses, each inside a switchable bank.
bool PointersInBank(std::span<const std::uint8_t> image, long long table) {
  for (int n = 0; n < kPokemonCount; ++n) {
    const int address = Word(image, table + 2 * n);
    if (address < 0x4000 || address > 0x7FFF) return false;
  }
  return true;
}

// Each of the Pokedex entry banks lies in the image.
bool BanksInImage(std::span<const std::uint8_t> image, const std::array<int, 4>& banks) {
  return std::all_of(banks.begin(), banks.end(), [&](int bank) {
    return bank > 0 && BankedOffset(bank, 0x7FFF) < static_cast<long long>(image.size());
  });
}

// A map's cells, then its end byte.
bool MapLooksRight(std::span<const std::uint8_t> image, long long offset) {
  for (int i = 0; i < kTownMapCells; ++i) {
    const int b = At(image, offset + i);
    if (b < 0 || b == kTownMapEnd) return false;
  }
  return At(image, offset + kTownMapCells) == kTownMapEnd;
}

// The games' header, their tiles, then the block's end byte.
bool TownMapBlockLooksRight(std::span<const std::uint8_t> image, long long offset) {
  const auto header = static_cast<long long>(kTownMapBlockHeader.size());
  for (long long i = 0; i < header; ++i) {
    if (At(image, offset + i) != kTownMapBlockHeader[static_cast<std::size_t>(i)]) return false;
  }
  return At(image, offset + header + kTownMapTileCount * kTownMapTileBytes) == kTownMapBlockEnd;
}

// One past a type's name from `at`: name bytes, then 0x50, inside the bank.
std::optional<long long> TypeNameEnd(std::span<const std::uint8_t> image, long long at) {
  for (long long i = 0; i <= kLongestTypeName && at + i < BankEnd(at); ++i) {
    const int b = At(image, at + i);
    if (b == kCodeEnd) return i == 0 ? std::nullopt : std::optional<long long>(at + i + 1);
    if (!NameByte(b)) return std::nullopt;
  }
  return std::nullopt;
}

// 28 addresses of the table's bank, each leading to a name.
bool TypeNamesLookRight(std::span<const std::uint8_t> image, long long table) {
  for (int t = 0; t < kTypeCount; ++t) {
    const int address = Word(image, table + 2 * t);
    if (address < 0x4000 || address > 0x7FFF) return false;
    if (!TypeNameEnd(image, BankedOffset(BankOf(table), address))) return false;
  }
  return true;
}

// An attack number 1 to 251 for each entry, then 0x00.
bool TmHmListLooksRight(std::span<const std::uint8_t> image, long long at, GameVersion version) {
  const int count = TmHmCount(version);
  for (int e = 0; e < count; ++e) {
    const int attack = At(image, at + e);
    if (attack < 1 || attack > kMoveCount) return false;
  }
  return At(image, at + count) == kTmHmEnd;
}

// 251 records, each with PP 1 to 40 and a type the type names name, inside
// the bank.
bool MovesLookRight(std::span<const std::uint8_t> image, long long at) {
  const long long size = 1LL * kMoveRecordLength * kMoveCount;
  if (at + size > BankEnd(at)) return false;
  for (int n = 0; n < kMoveCount; ++n) {
    const long long record = at + 1LL * kMoveRecordLength * n;
    const int pp = At(image, record + static_cast<int>(MoveField::kPP));
    const int type = At(image, record + static_cast<int>(MoveField::kType));
    if (pp < 1 || pp > kHighestPP || type < 0 || type >= kTypeCount) return false;
  }
  return true;
}

// `count` entries of 6 bytes: each the front's and the back's stored bank
// (a bank byte, not yet through the bank rule) and address, or 0xFF x 6 (a
// species whose pictures come from elsewhere); one at least a picture's.
bool PicPointersLookRight(std::span<const std::uint8_t> image, long long at, int count) {
  int pictures = 0;
  for (int i = 0; i < count; ++i) {
    const long long entry = at + 1LL * kPicEntryBytes * i;
    bool none = true;
    for (int k = 0; k < kPicEntryBytes; ++k) none = none && At(image, entry + k) == 0xFF;
    if (none) continue;
    for (const long long half : {entry, entry + 3}) {
      const int bank = At(image, half);
      const int address = Word(image, half + 1);
      if (bank < 1 || bank > 0x7F || address < 0x4000 || address > 0x7FFF) return false;
    }
    ++pictures;
  }
  return pictures > 0;
}

// One to 16 pairs of bank numbers, then 0xFF.
bool PicBankTableLooksRight(std::span<const std::uint8_t> image, long long at) {
  const auto pairs = ReadPicBankPairs(image, at);
  if (pairs.empty() || At(image, at + 2LL * static_cast<long long>(pairs.size())) != 0xFF)
    return false;
  return std::all_of(pairs.begin(), pairs.end(), [](const auto& pair) {
    return pair.first >= 1 && pair.first < 0x80 && pair.second >= 1 && pair.second < 0x80;
  });
}

// A compressed 5 x 5 picture that ends well.
bool EggPicLooksRight(std::span<const std::uint8_t> image, long long at) {
  const LzResult egg = Decompress(image, at);
  return egg.ok() &&
         egg.bytes.size() >= 1u * kEggPictureTiles * kEggPictureTiles * kPictureTileBytes;
}

// RGB555 words, the top bit clear, for species 0 to 253, not all black.
bool PalettesLookRight(std::span<const std::uint8_t> image, long long at) {
  bool colour = false;
  for (int i = 0; i < kPaletteRecords * kPaletteRecordBytes / 2; ++i) {
    const int word = Word(image, at + 2LL * i);
    if (word < 0 || word >= 0x8000) return false;
    colour = colour || word != 0;
  }
  return colour;
}

void Use(TablePlace& place, std::optional<long long> offset) {
  if (offset) place = {.offset = *offset, .found = true, .missing = {}};
}

constexpr int kGiftCommand = 0x2D;  // givepoke: the species, then the level

// Each ball's script shows the Pokemon's picture, plays its cry, prints its
// name and gives it, naming the species four times. A ball is taken where at
// least `agreeing` of the picture, cry and name bytes name the gift's species.
std::vector<StarterBall> FindBalls(std::span<const std::uint8_t> image, int picture_command,
                                   int cry_command, int agreeing) {
  constexpr long long kNameWithin = 40;
  constexpr long long kGiftWithin = 20;
  constexpr int kNameCommand = 0x40;
  const auto size = static_cast<long long>(image.size());
  std::vector<StarterBall> balls;
  ForEachByte(image, static_cast<std::uint8_t>(picture_command), [&](std::size_t found) {
    const auto at = static_cast<long long>(found);
    if (at + 5 > size || At(image, at + 2) != cry_command || At(image, at + 4) != 0) return;
    const int picture = At(image, at + 1);
    const int cry = At(image, at + 3);
    StarterBall ball{at + 1, at + 3, -1, -1};
    for (long long p = at + 5; p < at + 5 + kNameWithin && ball.gift < 0; ++p) {
      if (At(image, p) != kNameCommand) continue;
      const int name = At(image, p + 1);
      for (long long g = p + 2; g < p + 2 + kGiftWithin && ball.gift < 0; ++g) {
        const int gift = At(image, g + 1);
        if (At(image, g) != kGiftCommand || gift <= 0) continue;
        if ((picture == gift) + (cry == gift) + (name == gift) < agreeing) continue;
        ball.name = p + 1;
        ball.gift = g + 1;
      }
    }
    if (ball.gift >= 0) balls.push_back(ball);
  });
  return balls;
}

}  // namespace

// ---- The locators of the rows.

namespace locators {

void Names(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  // The names pointers: eight entries of bank and address, in bank 0.
  const auto table = NamesTable(image);
  if (!table) return;
  const auto entry = [&](int e) {
    return Banked(At(image, *table + 3 * e), Word(image, *table + 3 * e + 1));
  };
  const std::vector<long long> starts = NameListStarts(image, *table);
  const auto pokemon = entry(0);
  const auto moves = entry(1);
  const auto items = entry(3);
  if (pokemon && PokemonNamesThere(image, *pokemon, starts))
    Use(layout[Table::kPokemonNames], pokemon);
  if (moves && NameListThere(image, *moves, kMoveCount, starts))
    Use(layout[Table::kMoveNames], moves);
  if (items && NameListThere(image, *items, kItemNameCount, starts))
    Use(layout[Table::kItemNames], items);
}

void Pokedex(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  constexpr std::size_t kRuleWindow = 16;  // the bank rule follows within these bytes
  const std::vector<Match> matches = FindAll(image, kPokedexPointersCode);
  const auto table =
      OneTarget(matches, [](const Match& m) { return Banked(BankOf(m.at), m.address); });
  if (!table || !PointersInBank(image, *table)) return;
  std::optional<std::array<int, 4>> banks;
  const std::size_t from = static_cast<std::size_t>(matches.front().at) + 14;
  for (std::size_t at = from; at < from + kRuleWindow && !banks; ++at) {
    Match rule;
    if (MatchesAt(image, at, kPokedexBankRuleGoldSilver, rule)) {
      banks = {rule.bank, rule.bank + 1, rule.bank + 2, rule.bank + 3};
    } else if (MatchesAt(image, at, kPokedexBankRuleCrystal, rule)) {
      const auto bank_table = Banked(BankOf(rule.at), rule.address);
      if (!bank_table) return;
      std::array<int, 4> read{};
      for (std::size_t i = 0; i < read.size(); ++i) read[i] = At(image, *bank_table + i);
      banks = read;
    }
  }
  if (!banks || !BanksInImage(image, *banks)) return;
  Use(layout[Table::kPokedexDataPointerTable], table);
  layout.pokedex_banks = *banks;
}

void EvosAttacks(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  const auto table = OneTarget(FindAll(image, kEvosAttacksCode),
                               [](const Match& m) { return Banked(BankOf(m.at), m.address); });
  if (!table || !PointersLeadToLists(image, *table)) return;
  Use(layout[Table::kEvosAttacksPointers], table);
  Use(layout[Table::kEvosAttacks], BankedOffset(BankOf(*table), Word(image, *table)));
}

void TownMapGfx(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  const auto gfx = OneTarget(FindAll(image, kTownMapGfxCode),
                             [](const Match& m) { return Banked(m.bank, m.address); });
  if (gfx && TownMapBlockLooksRight(image, *gfx)) Use(layout[Table::kTownMapGFX], gfx);
}

void TownMaps(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  const std::vector<Match> maps = FindAll(image, kTownMapsCode);
  const auto johto =
      OneTarget(maps, [](const Match& m) { return Banked(BankOf(m.at), m.address); });
  const auto kanto =
      OneTarget(maps, [](const Match& m) { return Banked(BankOf(m.at), m.address2); });
  if (johto && kanto && MapLooksRight(image, *johto) && MapLooksRight(image, *kanto)) {
    Use(layout[Table::kJohtoMap], johto);
    Use(layout[Table::kKantoMap], kanto);
  }
}

void Copyright(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout) {
  // The same bytes with other counts load other tiles into the same place:
  // only the load of the version's own count (either, in an unknown image)
  // is the copyright screen's.
  const auto own_count = [&](const Match& m) {
    if (version != GameVersion::kUnknown) return m.count == CopyrightTileCount(version);
    return m.count == CopyrightTileCount(GameVersion::kGold) ||
           m.count == CopyrightTileCount(GameVersion::kCrystal);
  };
  // Whether the credit may go where they point is told once every other
  // table is placed (PlaceCopyright).
  std::vector<Match> loads = FindAll(image, kCopyrightCode);
  std::erase_if(loads, [&](const Match& m) { return !own_count(m); });
  Use(layout[Table::kCopyrightGFX],
      OneTarget(loads, [](const Match& m) { return Banked(m.bank, m.address); }));
}

void Starters(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  // Gold and Silver's script commands, then Crystal's; every ball naming one
  // species four times, then a hack's balls with one of the shown bytes set
  // apart from the gift.
  std::vector<StarterBall> balls;
  for (const int agreeing : {3, 2}) {
    for (const auto& [picture, cry] : {std::pair{0x55, 0x83}, std::pair{0x56, 0x84}}) {
      if (balls.size() != kStarterCount) balls = FindBalls(image, picture, cry, agreeing);
    }
  }
  if (balls.size() != kStarterCount) return;
  for (std::size_t i = 0; i < balls.size(); ++i) layout.starters[i] = balls[i];
  Use(layout[Table::kStarters], balls.front().gift);
}

void TrainerGroups(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout) {
  constexpr int kClassNamesEntry = 6;
  if (const auto names = NamesTable(image)) {
    layout.trainer_class_names = Banked(At(image, *names + 3 * kClassNamesEntry),
                                        Word(image, *names + 3 * kClassNamesEntry + 1))
                                     .value_or(-1);
  }
  const auto table = OneTarget(FindAll(image, kTrainerGroupsCode),
                               [](const Match& m) { return Banked(BankOf(m.at), m.address); });
  if (table && ParseTrainerGroups(image, *table, TrainerClassCount(version)))
    Use(layout[Table::kTrainerGroups], table);
}

void TypeNames(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  const auto table = OneTarget(FindAll(image, kTypeNamesCode),
                               [](const Match& m) { return Banked(BankOf(m.at), m.address); });
  if (table && TypeNamesLookRight(image, *table)) Use(layout[Table::kTypeNames], table);
}

void TmHmMoves(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout) {
  const auto list = OneTarget(FindAll(image, kTmHmMovesCode),
                              [](const Match& m) { return Banked(BankOf(m.at), m.address); });
  if (list && TmHmListLooksRight(image, *list, version)) Use(layout[Table::kTmHmMoves], list);
  if (version == GameVersion::kCrystal) layout.tutor_code = FindTutorCode(image).value_or(-1);
}

void Moves(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  const auto moves = OneTarget(FindAll(image, kMovesCode),
                               [](const Match& m) { return Banked(m.bank, m.address); });
  if (moves && MovesLookRight(image, *moves)) Use(layout[Table::kMoves], moves);
}

void BaseData(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  // The routine is in bank 0; the same bytes elsewhere are not it.
  std::vector<Match> loads = FindAll(image, kBaseDataCode);
  std::erase_if(loads, [](const Match& m) { return m.at >= kBankSize; });
  const auto table = OneTarget(loads, [&](const Match& m) -> std::optional<long long> {
    const auto at = static_cast<std::size_t>(m.at);
    for (std::size_t back = 3; back <= kBaseDataBankWithin && back <= at; ++back) {
      Match bank;
      if (MatchesAt(image, at - back, kBaseDataBankCode, bank)) return Banked(bank.bank, m.address);
    }
    return std::nullopt;
  });
  if (table && BaseDataLooksRight(image, *table)) Use(layout[Table::kBaseData], table);
}

void Pictures(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  const auto rule = OneTarget(FindAll(image, kPicBankCode),
                              [](const Match& m) { return Banked(BankOf(m.at), m.address); });
  if (rule && PicBankTableLooksRight(image, *rule)) Use(layout[Table::kPicBankTable], rule);
  std::optional<long long> pictures, unown, egg;
  const std::vector<Match> gold = FindAll(image, kPicturesCodeGoldSilver);
  const std::vector<Match> crystal = FindAll(image, kPicturesCodeCrystal);
  if (gold.size() == 1 && crystal.empty()) {
    Match next;
    pictures = Banked(gold.front().bank, 0x4000);
    if (MatchesAt(image, static_cast<std::size_t>(gold.front().at) + 14, kEggCodeGoldSilver,
                  next)) {
      unown = Banked(next.bank2, 0x4000);
      egg = Banked(next.bank, next.address);
    }
  } else if (crystal.size() == 1 && gold.empty()) {
    pictures = Banked(crystal.front().bank, 0x4000);
    unown = Banked(crystal.front().bank2, 0x4000);
    // The egg is the table's entry 253, its bank through the rule.
    if (pictures) {
      const long long entry = *pictures + 1LL * kPicEntryBytes * (kEggSpecies - 1);
      egg = Banked(At(image, entry) + kCrystalPicBankShift, Word(image, entry + 1));
    }
  }
  if (pictures && PicPointersLookRight(image, *pictures, kPokemonCount))
    Use(layout[Table::kPokemonPicPointers], pictures);
  if (unown && PicPointersLookRight(image, *unown, kUnownLetterCount))
    Use(layout[Table::kUnownPicPointers], unown);
  if (egg && EggPicLooksRight(image, *egg)) Use(layout[Table::kEggPic], egg);
}

void Palettes(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  const auto table = OneTarget(FindAll(image, kPalettesCode),
                               [](const Match& m) { return Banked(BankOf(m.at), m.address); });
  if (table && PalettesLookRight(image, *table)) Use(layout[Table::kPokemonPalettes], table);
}

void WildMons(std::span<const std::uint8_t> image, GameVersion, RomLayout& layout) {
  const auto place = [&](const Signature& code, std::array<Table, 3> tables) {
    const std::vector<Match> matches = FindAll(image, code);
    const std::array<std::optional<long long>, 3> lists{
        OneTarget(matches, [](const Match& m) { return Banked(BankOf(m.at), m.address); }),
        OneTarget(matches, [](const Match& m) { return Banked(BankOf(m.at), m.address2); }),
        OneTarget(matches, [&](const Match& m) {
          return Banked(BankOf(m.at), Word(image, m.at + kWildKantoByte));
        })};
    for (std::size_t i = 0; i < lists.size(); ++i) {
      if (lists[i] && WildListEnd(image, *lists[i], WildKindOf(tables[i])))
        Use(layout[tables[i]], lists[i]);
    }
  };
  place(kWildGrassCode,
        {Table::kSwarmGrassWildMons, Table::kJohtoGrassWildMons, Table::kKantoGrassWildMons});
  place(kWildWaterCode,
        {Table::kSwarmWaterWildMons, Table::kJohtoWaterWildMons, Table::kKantoWaterWildMons});
}

}  // namespace locators

namespace {

// ---- The known offsets checked, the copyright tiles placed.

constexpr std::string_view kNotFound = "not found";

struct Span {
  long long first = 0;
  long long end = 0;  // one past the last byte
};

bool Overlaps(const Span& a, const Span& b) { return a.first < b.end && b.first < a.end; }

// One past a Pokemon's two lists from `at`, evolutions then level-up pairs,
// each ended by 0x00, inside the bank.
long long ListsEnd(std::span<const std::uint8_t> image, long long at) {
  const long long end = std::min(BankEnd(at), static_cast<long long>(image.size()));
  for (int ends = 0; at < end && ends < 2; ++at) ends += image[static_cast<std::size_t>(at)] == 0;
  return at;
}

// The bytes a table holds at its place in the layout.
std::vector<Span> TableSpans(Table table, std::span<const std::uint8_t> image,
                             const RomLayout& layout, GameVersion version) {
  const long long at = layout.Offset(table);
  if (at < 0) return {};
  switch (table) {
    case Table::kPokemonNames:
      return {{at, at + 1LL * kPokemonCount * kPokemonNameLength}};
    case Table::kItemNames:
      return {{at, NameListEnd(image, at, kItemNameCount).value_or(at)}};
    case Table::kMoveNames:
      return {{at, NameListEnd(image, at, kMoveCount).value_or(at)}};
    case Table::kPokedexDataPointerTable:
    case Table::kEvosAttacksPointers:
      return {{at, at + 2LL * kPokemonCount}};
    case Table::kEvosAttacks: {
      // From the first list to the end of the last, through the pointers.
      Span lists{at, ListsEnd(image, at)};
      const long long pointers = layout.Offset(Table::kEvosAttacksPointers);
      for (int n = 0; pointers >= 0 && n < kPokemonCount; ++n) {
        const int address = Word(image, pointers + 2 * n);
        if (address < 0x4000) continue;
        const long long list = BankedOffset(BankOf(pointers), address);
        lists.first = std::min(lists.first, list);
        lists.end = std::max(lists.end, ListsEnd(image, list));
      }
      return {lists};
    }
    case Table::kTownMapGFX:
      return {{at, at + static_cast<long long>(kTownMapBlockHeader.size()) +
                       1LL * kTownMapTileCount * kTownMapTileBytes + 1}};
    case Table::kJohtoMap:
    case Table::kKantoMap:
      return {{at, at + kTownMapCells + 1}};
    case Table::kCopyrightGFX:
      return {{at, at + 1LL * CopyrightTileCount(version) * kTileBytes}};
    case Table::kPokemonPicPointers:
      return {{at, at + 1LL * kPicEntryBytes * kPokemonCount}};
    case Table::kUnownPicPointers:
      return {{at, at + 1LL * kPicEntryBytes * kUnownLetterCount}};
    case Table::kPicBankTable:
      return {{at, at + 2LL * static_cast<long long>(ReadPicBankPairs(image, at).size()) + 1}};
    case Table::kEggPic:
      return {{at, Decompress(image, at).end + 1}};
    case Table::kPokemonPalettes:
      return {{at, at + 1LL * kPaletteRecords * kPaletteRecordBytes}};
    case Table::kStarters: {
      std::vector<Span> bytes;
      for (const StarterBall& ball : layout.starters) {
        for (const long long b : {ball.picture, ball.cry, ball.name, ball.gift}) {
          if (b >= 0) bytes.push_back({b, b + 1});
        }
      }
      return bytes;
    }
    case Table::kTrainerGroups: {
      const auto parties = ParseTrainerGroups(image, at, TrainerClassCount(version));
      if (!parties) return {{at, at + 2LL * TrainerClassCount(version)}};
      return {{at, at + 2LL * TrainerClassCount(version)}, {parties->first, parties->end}};
    }
    case Table::kTypeNames: {
      std::vector<Span> bytes{{at, at + 2LL * kTypeCount}};
      for (int t = 0; t < kTypeCount; ++t) {
        const int address = Word(image, at + 2 * t);
        if (address < 0x4000 || address > 0x7FFF) continue;
        const long long name = BankedOffset(BankOf(at), address);
        if (const auto end = TypeNameEnd(image, name)) bytes.push_back({name, *end});
      }
      return bytes;
    }
    case Table::kTmHmMoves:
      return {{at, at + TmHmCount(version) + 1LL}};
    case Table::kMoves:
      return {{at, at + 1LL * kMoveRecordLength * kMoveCount}};
    case Table::kBaseData:
      return {{at, at + kBaseDataBytes}};
    case Table::kJohtoGrassWildMons:
    case Table::kJohtoWaterWildMons:
    case Table::kKantoGrassWildMons:
    case Table::kKantoWaterWildMons:
    case Table::kSwarmGrassWildMons:
    case Table::kSwarmWaterWildMons:
      return {{at, WildListEnd(image, at, WildKindOf(table)).value_or(at)}};
  }
  return {};
}

// Whether a table passes at its known offset the check its locator makes of
// the code's target; `starts` are the lists the names table points at.
bool LooksRightAt(Table table, std::span<const std::uint8_t> image, long long at,
                  GameVersion version, const std::vector<long long>& starts) {
  switch (table) {
    case Table::kPokemonNames:
      return PokemonNamesThere(image, at, starts);
    case Table::kItemNames:
      return NameListThere(image, at, kItemNameCount, starts);
    case Table::kMoveNames:
      return NameListThere(image, at, kMoveCount, starts);
    case Table::kPokedexDataPointerTable:
      return PointersInBank(image, at) && BanksInImage(image, VersionDataOf(version).pokedex_banks);
    case Table::kEvosAttacksPointers:
      return PointersLeadToLists(image, at);
    case Table::kEvosAttacks: {
      // The first list is where the known pointer table's first address leads.
      const long long pointers =
          kTableRows[static_cast<std::size_t>(Table::kEvosAttacksPointers)].Known(version);
      return PointersLeadToLists(image, pointers) &&
             BankedOffset(BankOf(pointers), Word(image, pointers)) == at;
    }
    case Table::kTownMapGFX:
      return TownMapBlockLooksRight(image, at);
    case Table::kJohtoMap:
    case Table::kKantoMap:
      return MapLooksRight(image, at);
    case Table::kCopyrightGFX:
      // The game's own tiles, or a credit written over them.
      return HoldsCopyrightTiles(image, at, version);
    case Table::kPokemonPicPointers:
      return PicPointersLookRight(image, at, kPokemonCount);
    case Table::kUnownPicPointers:
      return PicPointersLookRight(image, at, kUnownLetterCount);
    case Table::kPicBankTable:
      return PicBankTableLooksRight(image, at);
    case Table::kEggPic:
      return EggPicLooksRight(image, at);
    case Table::kPokemonPalettes:
      return PalettesLookRight(image, at);
    case Table::kStarters: {
      // Each gift byte is the species of a givepoke command.
      const auto& gifts = VersionDataOf(version).starter_gifts;
      return std::all_of(gifts.begin(), gifts.end(), [&](long long gift) {
        const int species = At(image, gift);
        return At(image, gift - 1) == kGiftCommand && species >= 1 && species <= kPokemonCount;
      });
    }
    case Table::kTrainerGroups:
      return ParseTrainerGroups(image, at, TrainerClassCount(version)).has_value();
    case Table::kTypeNames:
      return TypeNamesLookRight(image, at);
    case Table::kTmHmMoves:
      return TmHmListLooksRight(image, at, version);
    case Table::kMoves:
      return MovesLookRight(image, at);
    case Table::kBaseData:
      return BaseDataLooksRight(image, at);
    case Table::kJohtoGrassWildMons:
    case Table::kJohtoWaterWildMons:
    case Table::kKantoGrassWildMons:
    case Table::kKantoWaterWildMons:
    case Table::kSwarmGrassWildMons:
    case Table::kSwarmWaterWildMons:
      return WildListEnd(image, at, WildKindOf(table)).has_value();
  }
  return false;
}

// Each table the code did not lead to is there at its known offset only
// where it passes its check and holds none of the bytes of a table the code
// led to (the copyright tiles aside: they are placed last).
void CheckKnownPlaces(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout) {
  const std::optional<long long> names = NamesTable(image);
  const std::vector<long long> starts =
      names ? NameListStarts(image, *names) : std::vector<long long>{};
  std::vector<Span> found;
  for (const TableRow& row : kTableRows) {
    if (row.table == Table::kCopyrightGFX || !layout[row.table].found) continue;
    for (const Span& span : TableSpans(row.table, image, layout, version)) found.push_back(span);
  }
  for (const TableRow& row : kTableRows) {
    TablePlace& place = layout[row.table];
    if (place.found || place.offset < 0 || row.table == Table::kCopyrightGFX) continue;
    bool there = LooksRightAt(row.table, image, place.offset, version, starts);
    if (there) {
      for (const Span& span : TableSpans(row.table, image, layout, version)) {
        there = there && std::none_of(found.begin(), found.end(),
                                      [&](const Span& other) { return Overlaps(span, other); });
      }
    }
    if (!there) place.missing = kNotFound;
  }
}

// The credit goes where the copyright load of the version's count points
// when the tiles lie inside the file and inside one bank, the whole credit
// falls inside them and they hold none of another table's bytes. Where the
// code leads nowhere it goes over the known place only where the game's own
// tiles are there, or a credit already.
void PlaceCopyright(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout) {
  TablePlace& place = layout[Table::kCopyrightGFX];
  const long long at = place.offset;
  if (!place.found) {
    if (!LooksRightAt(Table::kCopyrightGFX, image, at, version, {}))
      place.missing = "no credit: not the game's tiles";
    return;
  }
  const long long size = 1LL * CopyrightTileCount(version) * kTileBytes;
  if (at + size > static_cast<long long>(image.size())) {
    place.missing = "no credit: the tiles would run past the end of the file";
  } else if (at + size > BankEnd(at)) {
    place.missing = "no credit: the tiles would cross the end of their bank";
  } else if (CreditSpan(CreditFor(version)).last >= size) {
    place.missing = "no credit: the credit is longer than the tiles";
  }
  if (!place.available()) return;
  const Span tiles{at, at + size};
  for (const TableRow& row : kTableRows) {
    if (row.table == Table::kCopyrightGFX || !layout[row.table].available()) continue;
    for (const Span& span : TableSpans(row.table, image, layout, version)) {
      if (!Overlaps(tiles, span)) continue;
      place.missing = "no credit: the code points into " + std::string(row.label);
      return;
    }
  }
}

}  // namespace

std::string_view TableName(Table table) {
  const auto row = static_cast<std::size_t>(table);
  return row < std::size(kTableRows) ? kTableRows[row].label : std::string_view{};
}

RomLayout KnownLayout(GameVersion version) {
  RomLayout layout;
  for (const TableRow& row : kTableRows) layout[row.table].offset = row.Known(version);
  const VersionData& data = VersionDataOf(version);
  layout.pokedex_banks = data.pokedex_banks;
  for (std::size_t i = 0; i < layout.starters.size(); ++i)
    layout.starters[i].gift = data.starter_gifts[i];
  return layout;
}

RomLayout LocateLayout(std::span<const std::uint8_t> image, GameVersion version) {
  RomLayout layout = KnownLayout(version);
  for (std::size_t i = 0; i < std::size(kTableRows); ++i) {
    const Locator locate = kTableRows[i].locate;
    bool ran = locate == nullptr;
    for (std::size_t j = 0; j < i && !ran; ++j) ran = kTableRows[j].locate == locate;
    if (!ran) locate(image, version, layout);
  }
  CheckKnownPlaces(image, version, layout);
  PlaceCopyright(image, version, layout);
  return layout;
}

}  // namespace gsedit
