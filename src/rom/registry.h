#pragma once
// The one list of the layout's tables: for each, the disassembly's label, its
// known offset in each version and the locator that finds it through the
// game's code. TableName, KnownLayout, LocateLayout and --info read these
// rows; a new table is a value of Table, its row and its locator.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "rom/game_version.h"
#include "rom/layout.h"

namespace gsedit {

// Finds tables through the code that points at them and marks each whose
// target passes its check for sense as found there; the others keep their
// known offsets, where LocateLayout makes the same check. One locator may
// serve several rows (one signature leads to all three name lists):
// LocateLayout runs it once.
using Locator = void (*)(std::span<const std::uint8_t> image, GameVersion version,
                         RomLayout& layout);

namespace locators {
void Names(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void Pokedex(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void EvosAttacks(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void TownMapGfx(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void TownMaps(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void Copyright(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void Starters(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void TrainerGroups(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void TypeNames(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void TmHmMoves(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void Moves(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void BaseData(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void Pictures(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void Palettes(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
void WildMons(std::span<const std::uint8_t> image, GameVersion version, RomLayout& layout);
}  // namespace locators

struct TableRow {
  Table table;
  std::string_view label;  // the disassembly's label, as --info prints it
  // Known 0-based offsets, measured on the English retail images; -1: none.
  long long gold_silver;
  long long crystal;
  Locator locate;  // nullptr: only ever at the known offset

  // Gold's offset for an unknown image.
  constexpr long long Known(GameVersion version) const {
    return version == GameVersion::kCrystal ? crystal : gold_silver;
  }
};

// In Table order, the order --info prints them. The comments give the banked
// addresses, Gold and Silver's then Crystal's.
inline constexpr TableRow kTableRows[] = {
    // 6C:4B74, 14:7384
    {Table::kPokemonNames, "PokemonNames", 0x1B0B74, 0x53384, locators::Names},
    // 6C:4000, 72:4000
    {Table::kItemNames, "ItemNames", 0x1B0000, 0x1C8000, locators::Names},
    // 6C:5574, 72:5F29
    {Table::kMoveNames, "MoveNames", 0x1B1574, 0x1C9F29, locators::Names},
    // none (Gold and Silver's entries are counted from kPokedexScanStart, rom/tables/
    // pokedex_entries.h), 11:4378
    {Table::kPokedexDataPointerTable, "PokedexDataPointerTable", -1, 0x44378, locators::Pokedex},
    // 10:67BD, 10:65B1
    {Table::kEvosAttacksPointers, "EvosAttacksPointers", 0x427BD, 0x425B1, locators::EvosAttacks},
    // Pokemon 1's evolution list, the first pointer's target: 10:69B3, 10:67A7
    {Table::kEvosAttacks, "EvosAttacks", 0x429B3, 0x427A7, locators::EvosAttacks},
    // 0xE2 0xFF, 768 bytes of tiles, 0xFF: 3E:4C92, 3E:4BA0
    {Table::kTownMapGFX, "TownMapGFX", 0xF8C92, 0xF8BA0, locators::TownMapGfx},
    // 24:5F52, 24:5FFF
    {Table::kJohtoMap, "JohtoMap", 0x91F52, 0x91FFF, locators::TownMaps},
    // 24:60BB, 24:6168
    {Table::kKantoMap, "KantoMap", 0x920BB, 0x92168, locators::TownMaps},
    // 39:4000 in every version
    {Table::kCopyrightGFX, "CopyrightGFX", kCopyrightGFXOffset, kCopyrightGFXOffset,
     locators::Copyright},
    // The first ball's givepoke species (the three are in VersionData): 60:40F6, 1E:4CA3
    {Table::kStarters, "StarterGifts", 0x1800F6, 0x78CA3, locators::Starters},
    // 0E:593E, 0E:5999
    {Table::kTrainerGroups, "TrainerGroups", 0x3993E, 0x39999, locators::TrainerGroups},
    // 14:49AE, 14:497B
    {Table::kTypeNames, "TypeNames", 0x509AE, 0x5097B, locators::TypeNames},
    // 04:5A66, 04:567A
    {Table::kTmHmMoves, "TMHMMoves", 0x11A66, 0x1167A, locators::TmHmMoves},
    // 10:5AFE, 10:5AFB
    {Table::kMoves, "Moves", 0x41AFE, 0x41AFB, locators::Moves},
    // 14:5B0B, 14:5424
    {Table::kBaseData, "BaseData", 0x51B0B, 0x51424, locators::BaseData},
    // 12:4000, 48:4000
    {Table::kPokemonPicPointers, "PokemonPicPointers", 0x48000, 0x120000, locators::Pictures},
    // 1F:4000, 49:4000
    {Table::kUnownPicPointers, "UnownPicPointers", 0x7C000, 0x124000, locators::Pictures},
    // FixPicBank's pairs, 14:5878; Crystal adds 0x36 to every stored bank instead
    {Table::kPicBankTable, "FixPicBankTable", 0x51878, -1, locators::Pictures},
    // Gold and Silver: where the code's ld hl, EggPic leads; Crystal's is PokemonPicPointers's
    // entry 253
    {Table::kEggPic, "EggPic", -1, -1, locators::Pictures},
    // 02:6D3D, 02:68CE
    {Table::kPokemonPalettes, "PokemonPalettes", 0xAD3D, 0xA8CE, locators::Palettes},
    // The wild Pokemon lists, bank 0x0A. Grass: 0A:6B35, 0A:65E9
    {Table::kJohtoGrassWildMons, "JohtoGrassWildMons", 0x2AB35, 0x2A5E9, locators::WildMons},
    // Water: 0A:7669, 0A:711D
    {Table::kJohtoWaterWildMons, "JohtoWaterWildMons", 0x2B669, 0x2B11D, locators::WildMons},
    // 0A:77C0, 0A:7274
    {Table::kKantoGrassWildMons, "KantoGrassWildMons", 0x2B7C0, 0x2B274, locators::WildMons},
    // 0A:7D43, 0A:77F7
    {Table::kKantoWaterWildMons, "KantoWaterWildMons", 0x2BD43, 0x2B7F7, locators::WildMons},
    // 0A:7E1C, 0A:78D0
    {Table::kSwarmGrassWildMons, "SwarmGrassWildMons", 0x2BE1C, 0x2B8D0, locators::WildMons},
    // 0A:7ED9, 0A:792F
    {Table::kSwarmWaterWildMons, "SwarmWaterWildMons", 0x2BED9, 0x2B92F, locators::WildMons},
};

static_assert(std::size(kTableRows) == kTableCount, "one row per table");
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kTableRows); ++i) {
        if (kTableRows[i].table != static_cast<Table>(i) || kTableRows[i].label.empty())
          return false;
      }
      return true;
    }(),
    "the rows in Table order, each with its label");

// What a version keeps beside the rows' offsets.
struct VersionData {
  std::array<int, 4> pokedex_banks;                    // entries 1-64, 65-128, 129-192, 193-251
  std::array<long long, kStarterCount> starter_gifts;  // the three balls' givepoke species
};

inline constexpr VersionData kGoldSilverData{
    .pokedex_banks = {0x68, 0x69, 0x6A, 0x6B},
    .starter_gifts = {0x1800F6, 0x180138, 0x180174},
};

inline constexpr VersionData kCrystalData{
    .pokedex_banks = {0x60, 0x6E, 0x73, 0x74},
    .starter_gifts = {0x78CA3, 0x78CE5, 0x78D21},
};

// Gold's for an unknown image.
constexpr const VersionData& VersionDataOf(GameVersion version) {
  return version == GameVersion::kCrystal ? kCrystalData : kGoldSilverData;
}

static_assert(kTableRows[static_cast<int>(Table::kStarters)].gold_silver ==
                      kGoldSilverData.starter_gifts.front() &&
                  kTableRows[static_cast<int>(Table::kStarters)].crystal ==
                      kCrystalData.starter_gifts.front(),
              "the starters' row is the first ball's gift");

}  // namespace gsedit
