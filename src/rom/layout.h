#pragma once
// Where the games keep their tables. The counts and codes shared by the
// tables are named here (each table's own in its module, rom/tables/), each
// table's label and known offsets in its row of rom/registry.h. At opening
// each table is located through the game's own code that points at it,
// checked for sense, and used; a table the code does not lead to (no match,
// matches that disagree, a target that fails its check) is taken at the
// version's known offset only where it passes the same check there and holds
// none of the bytes of a table found through the code. A table that passes
// neither is not there: nothing reads it for an edit or writes it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "rom/game_version.h"

namespace gsedit {

// Counts and codes shared by every version.
inline constexpr int kPokemonCount = 251;  // Pokemon 1 to 251
inline constexpr int kStarterCount = 3;

// The cartridge header.
inline constexpr long long kTitleOffset = 0x134;  // title, then the game code
inline constexpr int kTitleLength = 12;           // "POKEMON_GLDA": title and code's first letter
inline constexpr long long kGameCodeOffset = 0x13F;    // four letters, "AAUE"
inline constexpr long long kLanguageOffset = 0x142;    // the game code's last letter
inline constexpr long long kVersionOffset = 0x14C;     // the mask ROM version
inline constexpr long long kGameImageSize = 0x200000;  // every version's image is 2 MiB

inline constexpr long long kBankSize = 0x4000;
// The file offset of the banked address bank:address (address 0x4000 to
// 0x7FFF; in bank 0, 0x0000 to 0x3FFF).
constexpr long long BankedOffset(int bank, int address) {
  return bank == 0 ? address : bank * kBankSize + (address - kBankSize);
}
// The address the game's code sees for an offset: bank 0 as it is, a
// switchable bank from 0x4000.
constexpr long long BankedAddress(long long offset) {
  return offset < kBankSize ? offset : offset % kBankSize + kBankSize;
}
// One past the last byte of the bank that holds an offset: the game reads a
// table through its bank's window, never past it.
constexpr long long BankEnd(long long offset) { return (offset / kBankSize + 1) * kBankSize; }

// CopyrightGFX, 39:4000: the lettering tiles of the boot copyright screen,
// at the same place in every version.
inline constexpr long long kCopyrightGFXOffset = 0xE4000;

// The tables of the layout, in the order --info prints them. Each has its
// row in kTableRows (rom/registry.h).
enum class Table {
  kPokemonNames,             // ten-byte name records, Pokemon 1 first
  kItemNames,                // 0x50-ended names, item 1 first
  kMoveNames,                // 0x50-ended names, attack 1 first
  kPokedexDataPointerTable,  // 251 addresses of the Pokedex entries
  kEvosAttacksPointers,      // 251 addresses of the evolution and level-up lists
  kEvosAttacks,              // Pokemon 1's evolution list; the others follow it
  kTownMapGFX,               // the compressed block of the town map tiles
  kJohtoMap,                 // a tile number per cell, then 0xFF
  kKantoMap,
  kCopyrightGFX,        // the lettering tiles of the boot copyright screen
  kStarters,            // the first ball's gift species byte
  kTrainerGroups,       // a near pointer per trainer class to its parties, in bank 0x0E
  kTypeNames,           // 28 near pointers to the types' names
  kTmHmMoves,           // the attack of each TM, HM (and Crystal's tutor), then 0x00
  kMoves,               // 7-byte records, attack 1 first
  kBaseData,            // 32-byte records, Pokemon 1 first
  kPokemonPicPointers,  // 6 bytes a species: front and back pictures' bank and address
  kUnownPicPointers,    // the same for each letter of Unown
  kPicBankTable,        // Gold and Silver: (stored bank, real bank) pairs, then 0xFF
  kEggPic,              // Gold and Silver: the egg's compressed picture, loaded by the code
  kPokemonPalettes,     // 8 bytes a species from species 0: normal and shiny colours
  // The wild Pokemon of each map, in bank 0x0A (rom/tables/wild_mons.h).
  kJohtoGrassWildMons,
  kJohtoWaterWildMons,
  kKantoGrassWildMons,
  kKantoWaterWildMons,
  kSwarmGrassWildMons,
  kSwarmWaterWildMons,
};
inline constexpr int kTableCount = static_cast<int>(Table::kSwarmWaterWildMons) + 1;  // the last

// The disassembly's name of a table.
std::string_view TableName(Table table);

struct TablePlace {
  // 0-based; -1: this version has none known. A table that is not there
  // keeps the place it was looked for, for reports that only compare bytes.
  long long offset = -1;
  bool found = false;  // located through the game's code
  // Why the table is not there ("not found", or why no credit goes over the
  // copyright tiles); empty when it is.
  std::string missing;

  // Whether the editors and the credit may use the table. Gold and Silver's
  // Pokedex pointer table, which they do not have, counts as there: their
  // entries are counted from the first.
  bool available() const { return missing.empty(); }
};

// The species bytes of one starter ball's script: the picture shown, the cry
// played, the name printed and the Pokemon given. Only the gift is known
// without the script's code (-1 for the others then).
struct StarterBall {
  long long picture = -1;
  long long cry = -1;
  long long name = -1;
  long long gift = -1;
};

struct RomLayout {
  std::array<TablePlace, kTableCount> places{};
  // The bank of Pokedex entries 1-64, 65-128, 129-192 and 193-251.
  std::array<int, 4> pokedex_banks{};
  std::array<StarterBall, kStarterCount> starters{};
  // The trainer class names (the names pointers' entry 6); -1 where the code
  // that reads the names table was not found.
  long long trainer_class_names = -1;
  // Crystal's move tutor code, which names its three attacks (rom/tables/
  // tm_hm_list.h); -1 where it was not found.
  long long tutor_code = -1;

  const TablePlace& operator[](Table table) const {
    return places[static_cast<std::size_t>(table)];
  }
  TablePlace& operator[](Table table) { return places[static_cast<std::size_t>(table)]; }
  long long Offset(Table table) const { return (*this)[table].offset; }
};

// The version's known offsets (Gold's for an unknown image), none of them
// marked as found, every one taken as there (no image is checked).
RomLayout KnownLayout(GameVersion version);

// Locates every table in the image; falls back to the version's known offset
// for each table the code does not lead to where the table passes its check
// there, and marks the others as missing. The copyright tiles: through the
// code where the tiles lie inside the file and inside one bank, hold the
// whole credit and none of another table's bytes; where the code leads
// nowhere, at the known offset only over the game's own tiles or a credit.
RomLayout LocateLayout(std::span<const std::uint8_t> image, GameVersion version);

}  // namespace gsedit
