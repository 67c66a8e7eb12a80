#pragma once
// Synthetic Gold, Silver and Crystal ROM images with made-up but well-formed
// data at the real offsets, and a hack whose tables moved. No data from a
// commercial game.
//
// The image is as awkward as a real one: ten-letter names without 0x50, a
// name with a letter behind a 0x50, sign and digit codes, Pokédex entries
// spread over four banks with zero padding, height/weight bytes that hold
// 0x50, a page of four lines whose last is empty, all evolution record
// types. Each layout carries the code bytes through which the games point at
// their tables (the copyright tiles loaded twice, beside other tile loads that
// differ from that load only in count and target), the real header with valid
// checksums and the Stadium block.
// SyntheticRomFacts() tells tests where everything lies, so they can assert on
// offsets and bytes without walking the image themselves.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gsedit::fixture {

using Bytes = std::vector<std::uint8_t>;

// Gold's and Silver's 0-based offsets of the game data; RomFacts gives each layout's own.
inline constexpr std::size_t kTitleOffset = 0x134;  // 12-byte header title
inline constexpr std::size_t kTitleLength = 12;
inline constexpr std::size_t kPokedexOffset = 0x1A0000;  // first of four Pokédex text banks
inline constexpr std::size_t kPokedexBankSize = 0x4000;
inline constexpr std::array<int, 4> kPokedexEntriesPerBank{64, 64, 64, 59};
inline constexpr std::size_t kItemNamesOffset = 0x1B0000;     // 0x50-ended names, item 1 first
inline constexpr std::size_t kPokemonNamesOffset = 0x1B0B74;  // ten-byte records, Pokémon 1 first
inline constexpr std::size_t kPokemonNameLength = 10;
inline constexpr std::size_t kAttackNamesOffset = 0x1B1574;   // 0x50-ended names, attack 1 first
inline constexpr std::size_t kAttackNamesBankEnd = 0x1B4000;  // zeros after the last attack name
inline constexpr std::array<std::size_t, 3> kStarterOffsets{0x1800F6, 0x180138, 0x180174};
inline constexpr std::size_t kEvolutionOffset = 0x429B3;     // evolution + level-up lists
inline constexpr std::size_t kLearnsetWalkOffset = 0x429B5;  // where the attack editor starts
inline constexpr std::size_t kEvolutionBankEnd = 0x44000;    // zeros after the last list
inline constexpr std::size_t kTownMapTilesOffset = 0xF8C94;  // 16-byte tiles
inline constexpr int kTownMapTileCount = 51;                 // 48 map tiles, then other data
inline constexpr int kTownMapRealTiles = 48;
inline constexpr std::size_t kFirstMapOffset = 0x91F52;  // 360 tile numbers, then 0xFF
inline constexpr std::size_t kSecondMapOffset = 0x920BB;
inline constexpr int kMapCells = 360;
inline constexpr std::size_t kCopyrightTilesOffset = 0xE4000;  // 30 lettering tiles
inline constexpr int kCopyrightTileCount = 30;
inline constexpr std::size_t kCopyrightLastByte = 0xE41CB;  // the last non-zero lettering byte

inline constexpr int kPokemonCount = 251;
inline constexpr int kItemNameCount = 256;
inline constexpr int kAttackCount = 251;

inline constexpr std::string_view kGoldTitle = "POKEMON_GLDA";
inline constexpr std::string_view kSilverTitle = "POKEMON_SLVA";
inline constexpr std::string_view kCrystalTitle = "PM_CRYSTAL";

enum class Layout {
  kGold,     // Gold's header and offsets
  kSilver,   // the same data with Silver's header ("POKEMON_SLV" "AAXE")
  kCrystal,  // Crystal's header ("PM_CRYSTAL" 0x00 "BYTE" 0xC0), every table at Crystal's offsets
  kShiftedGold,  // a hack built from the disassembly: Gold's header, item 20's name one letter
                 // longer so the Pokémon and attack names move by one byte, Bulbasaur's level-up
                 // list one pair longer so every later list moves by two, the town maps and their
                 // tile block moved by a few bytes; the code points at the moved tables
};

struct RomSpec {
  Layout layout = Layout::kGold;
  std::string title{};                 // empty: the layout's own header; else the 12 bytes at 0x134
                                       // (padded with 0), leaving the checksums stale
  std::size_t size = 2 * 1024 * 1024;  // shorter cuts the image, longer pads with 0
  bool pointing_code = true;           // false: no code bytes point at the tables
};

// The image; its game data is the same whatever the title.
Bytes BuildSyntheticRom(const RomSpec& spec = {});

// One Pokédex entry as the editor's scan meets it.
struct PokedexEntry {
  std::size_t start = 0;     // first byte of the kind text (the pointer table's target)
  std::size_t head_end = 0;  // the 0x50 that ends the kind text
  std::size_t text = 0;      // first byte of page 1 (head_end + 5)
  std::size_t end = 0;       // one past page 2's closing 0x50
  std::vector<Bytes> lines;  // stored bytes of each line, page 1 then page 2, no end codes
  std::size_t page1_lines = 0;
};

// One Pokémon's two lists in the evolution and level-up region.
struct SpeciesLists {
  std::size_t evolution = 0;  // first byte of the evolution list
  Bytes evolutions;           // its records, without the closing 0x00
  std::size_t learnset = 0;   // first byte of the level-up list
  Bytes learnset_bytes;       // (level, attack) pairs, without the closing 0x00
};

// The four bytes of a starter ball's script that name the species.
struct StarterBall {
  std::size_t picture = 0;  // the picture shown (after 0x55, Crystal 0x56)
  std::size_t cry = 0;      // the cry played (after 0x83, Crystal 0x84)
  std::size_t name = 0;     // the name printed (after 0x40)
  std::size_t gift = 0;     // the Pokémon given (after 0x2D), the byte the editor writes
};

// First byte of each signature of code that points at a table.
struct PointingCode {
  std::size_t names_pointers = 0;  // FA ?? ?? 3D 5F 16 00 21 LO HI 19 19 19 2A
  // E5 21 LO HI 78 3D 16 00 5F 19 19 5E 23 56, then the bank rule
  std::size_t pokedex_pointers = 0;
  std::size_t evolution_pointers = 0;      // 0E 00 21 LO HI 06 00 09 09 2A 66 6F
  std::size_t town_maps = 0;               // 11 LO HI 18 03 11 LO2 HI2 21 ?? ?? 1A
  std::size_t town_map_tiles = 0;          // 21 LO HI 11 00 90 01 30 BK CD
  std::array<std::size_t, 2> copyright{};  // 11 LO HI 21 00 96 01 N BK CD, twice
};

// Everything 1-based is indexed by its number; element 0 is unused.
struct RomFacts {
  Layout layout = Layout::kGold;
  std::vector<Bytes> pokemon_names;       // [1..256]: the ten bytes of each record
  std::vector<std::size_t> item_names;    // [1..256]: offset of each item name's first byte
  std::vector<Bytes> item_name_bytes;     // [1..256]: bytes before each name's 0x50
  std::vector<std::size_t> attack_names;  // [1..251]: offset of each attack name's first byte
  std::vector<Bytes> attack_name_bytes;   // [1..251]
  std::vector<PokedexEntry> pokedex;      // [1..251]
  std::vector<SpeciesLists> species;      // [1..251]
  std::size_t evolution_region_end = 0;   // one past Pokémon 251's last 0x00
  std::array<std::uint8_t, 3> starters{};
  Bytes first_map;  // 360 tile numbers
  Bytes second_map;

  // Where each table lies in this layout (0-based offsets).
  std::uint8_t header_checksum = 0;      // 0x14D, as stored
  std::uint16_t global_checksum = 0;     // 0x14E..0x14F, as stored
  std::size_t names_pointers = 0;        // bank 0: 8 entries of (bank, address)
  std::size_t pokemon_names_offset = 0;  // record 1
  std::size_t item_names_offset = 0;     // item 1
  std::size_t item_names_end = 0;        // one past item 256's 0x50 (trainer class names' entry)
  std::size_t attack_names_offset = 0;   // attack 1
  std::size_t attack_names_end = 0;      // one past attack 251's 0x50
  std::size_t pokedex_pointers = 0;      // 251 two-byte addresses, entry 1 first
  std::size_t pokedex_bank_table = 0;  // Crystal's four bank bytes; 0 where the code computes them
  std::array<std::uint8_t, 4> pokedex_banks{};  // bank of entries 1-64, 65-128, 129-192, 193-251
  std::size_t evolution_pointers = 0;           // 251 two-byte addresses in bank 0x10
  std::size_t evolution_lists = 0;     // Pokémon 1's evolution list (the first pointer's target)
  std::size_t evolution_bank_end = 0;  // zeros from evolution_region_end up to here
  std::size_t first_map_offset = 0;    // Johto: 360 tile numbers, then 0xFF
  std::size_t second_map_offset = 0;   // Kanto
  std::size_t town_map_block = 0;      // the compressed block's header 0xE2 0xFF
  std::size_t town_map_tiles = 0;      // its first tile (town_map_block + 2)
  std::size_t town_map_block_end = 0;  // the 0xFF after the 768 tile bytes
  std::size_t copyright_tiles = 0;
  int copyright_tile_count = 0;                // 30 (Gold, Silver) or 29 (Crystal)
  std::array<StarterBall, 3> starter_balls{};  // Cyndaquil's, Totodile's, Chikorita's
  PointingCode code;  // where the signatures lie (absent with pointing_code false)
  // Other tile loads that the copyright signature matches with any count N
  // (11 LO HI 21 00 96 01 N BK CD, other N, other targets): the first byte of
  // each, kept without the pointing code as well.
  std::vector<std::size_t> copyright_decoys;
  // Crystal: Gold's table offsets, which hold other data here.
  std::vector<std::size_t> wrong_offsets;
};

const RomFacts& SyntheticRomFacts(Layout layout = Layout::kGold);

// The sums as the games define them, for the builder and for tests.
std::uint8_t HeaderChecksum(const Bytes& rom);   // over 0x134..0x14C
std::uint16_t GlobalChecksum(const Bytes& rom);  // every byte but 0x14E and 0x14F
// Initial value 0xFEFE, reflected polynomial 0xC387, no final step.
std::uint16_t StadiumCrc(const std::uint8_t* data, std::size_t size);
inline constexpr std::size_t kStadiumOffset = 0x1FFDF8;  // "N64PS3", CRC, 256 half-bank sums
inline constexpr std::size_t kStadiumSize = 520;

// The game's codes for plain text: A-Z, a-z, blank 0x7F, digits 0xF6..0xFF,
// ' 0xE0, - 0xE3, . 0xE8, , 0xF4, ? 0xE6, ! 0xE7. Other characters are a
// programming error (std::invalid_argument).
Bytes GameText(std::string_view text);

// a followed by b.
Bytes Cat(Bytes a, const Bytes& b);

}  // namespace gsedit::fixture
