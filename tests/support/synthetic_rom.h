#pragma once
// Synthetic Gold/Silver ROM images with made-up but well-formed data at the
// real offsets. No data from a commercial game.
//
// The image is as awkward as a real one: ten-letter names without 0x50, a
// name with a letter behind a 0x50, sign and digit codes, Pokédex entries
// spread over four banks with zero padding, height/weight bytes that hold
// 0x50, a page of four lines whose last is empty, all evolution record
// types. SyntheticRomFacts() tells tests where everything lies, so they can
// assert on offsets and bytes without walking the image themselves.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gsedit::fixture {

using Bytes = std::vector<std::uint8_t>;

// 0-based offsets of the game data.
inline constexpr std::size_t kTitleOffset = 0x134;           // 12-byte header title
inline constexpr std::size_t kTitleLength = 12;
inline constexpr std::size_t kPokedexOffset = 0x1A0000;      // first of four Pokédex text banks
inline constexpr std::size_t kPokedexBankSize = 0x4000;
inline constexpr std::array<int, 4> kPokedexEntriesPerBank{64, 64, 64, 59};
inline constexpr std::size_t kItemNamesOffset = 0x1B0000;    // 0x50-ended names, item 1 first
inline constexpr std::size_t kPokemonNamesOffset = 0x1B0B74; // ten-byte records, Pokémon 1 first
inline constexpr std::size_t kPokemonNameLength = 10;
inline constexpr std::size_t kAttackNamesOffset = 0x1B1574;  // 0x50-ended names, attack 1 first
inline constexpr std::size_t kAttackNamesBankEnd = 0x1B4000; // zeros after the last attack name
inline constexpr std::array<std::size_t, 3> kStarterOffsets{0x1800F6, 0x180138, 0x180174};
inline constexpr std::size_t kEvolutionOffset = 0x429B3;     // evolution + level-up lists
inline constexpr std::size_t kLearnsetWalkOffset = 0x429B5;  // where the attack editor starts
inline constexpr std::size_t kEvolutionBankEnd = 0x44000;    // zeros after the last list
inline constexpr std::size_t kTownMapTilesOffset = 0xF8C94;  // 16-byte tiles
inline constexpr int kTownMapTileCount = 51;                 // 48 map tiles, then other data
inline constexpr int kTownMapRealTiles = 48;
inline constexpr std::size_t kFirstMapOffset = 0x91F52;      // 360 tile numbers, then 0xFF
inline constexpr std::size_t kSecondMapOffset = 0x920BB;
inline constexpr int kMapCells = 360;
inline constexpr std::size_t kCopyrightTilesOffset = 0xE4000;  // 30 lettering tiles
inline constexpr int kCopyrightTileCount = 30;

inline constexpr int kPokemonCount = 251;
inline constexpr int kItemNameCount = 256;
inline constexpr int kAttackCount = 251;

inline constexpr std::string_view kGoldTitle = "POKEMON_GLDA";
inline constexpr std::string_view kSilverTitle = "POKEMON_SLVA";

struct RomSpec {
  std::string title = std::string(kGoldTitle);  // the 12 header bytes at 0x134
  std::size_t size = 2 * 1024 * 1024;           // shorter cuts the image, longer pads with 0
};

// The image; its game data is the same whatever the title.
Bytes BuildSyntheticRom(const RomSpec& spec = {});

// One Pokédex entry as the editor's scan meets it.
struct PokedexEntry {
  std::size_t head_end = 0;   // the 0x50 that ends the kind text
  std::size_t text = 0;       // first byte of page 1 (head_end + 5)
  std::size_t end = 0;        // one past page 2's closing 0x50
  std::vector<Bytes> lines;   // stored bytes of each line, page 1 then page 2, no end codes
  std::size_t page1_lines = 0;
};

// One Pokémon's two lists in the evolution and level-up region.
struct SpeciesLists {
  std::size_t evolution = 0;  // first byte of the evolution list
  Bytes evolutions;           // its records, without the closing 0x00
  std::size_t learnset = 0;   // first byte of the level-up list
  Bytes learnset_bytes;       // (level, attack) pairs, without the closing 0x00
};

// Everything 1-based is indexed by its number; element 0 is unused.
struct RomFacts {
  std::vector<Bytes> pokemon_names;      // [1..256]: the ten bytes of each record
  std::vector<std::size_t> item_names;   // [1..256]: offset of each item name's first byte
  std::vector<Bytes> item_name_bytes;    // [1..256]: bytes before each name's 0x50
  std::vector<std::size_t> attack_names; // [1..251]: offset of each attack name's first byte
  std::vector<Bytes> attack_name_bytes;  // [1..251]
  std::vector<PokedexEntry> pokedex;     // [1..251]
  std::vector<SpeciesLists> species;     // [1..251]
  std::size_t evolution_region_end = 0;  // one past Pokémon 251's last 0x00
  std::array<std::uint8_t, 3> starters{};
  Bytes first_map;                       // 360 tile numbers
  Bytes second_map;
};

const RomFacts& SyntheticRomFacts();

// The game's codes for plain text: A-Z, a-z, blank 0x7F, digits 0xF6..0xFF,
// ' 0xE0, - 0xE3, . 0xE8, , 0xF4, ? 0xE6, ! 0xE7. Other characters are a
// programming error (std::invalid_argument).
Bytes GameText(std::string_view text);

}  // namespace gsedit::fixture
