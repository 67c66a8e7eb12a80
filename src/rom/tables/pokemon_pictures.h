#pragma once
// The Pokemon's pictures: PokemonPicPointers (6 bytes a species: the front
// picture's bank and address, then the back's), UnownPicPointers (the same for
// each letter; Unown's own entry is 0xFF x 6), the egg's picture, and the bank
// rule the game applies to every stored bank (Gold and Silver: FixPicBank's
// table of pairs; Crystal: stored bank + 0x36).
//
// A picture is compressed (rom/lz.h) into w x w tiles of 16 bytes, stored
// column by column: a tile row is two bytes, the first the low bit of each
// pixel, the second the high bit, the leftmost pixel in the top bit. Value 0
// is the palette's white, 3 its black. Fronts are 5, 6 or 7 tiles square (the
// base data's picture size); Crystal's hold their animation tiles after the
// first w x w. Backs are 6 x 6.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/owned_bytes.h"

namespace gsedit {

inline constexpr int kUnownSpecies = 201;
inline constexpr int kEggSpecies = 253;  // Crystal's egg entry in PokemonPicPointers
inline constexpr int kUnownLetterCount = 26;
inline constexpr int kPicEntryBytes = 6;  // front bank, address, back bank, address
inline constexpr int kBackPictureTiles = 6;
inline constexpr int kEggPictureTiles = 5;
inline constexpr int kCrystalPicBankShift = 0x36;
inline constexpr int kPictureTileBytes = 16;
inline constexpr int kPicBankRuleMaxPairs = 16;  // the longest FixPicBank table read

enum class PictureSide { kFront, kBack };

struct Picture {
  int tiles = 0;                     // w: the picture is w x w tiles
  std::vector<std::uint8_t> pixels;  // (8 w)^2 values 0 to 3, row by row
  long long offset = -1;             // the first byte of its stream
  std::string error;                 // why it could not be read; empty when it was
  bool ok() const { return error.empty(); }
  int side() const { return 8 * tiles; }
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * side() + x)]; }
};

// Gold and Silver's (stored, real) pairs as FixPicBank's table holds them at
// `at`, up to its 0xFF.
std::vector<std::pair<int, int>> ReadPicBankPairs(std::span<const std::uint8_t> image,
                                                  long long at);
// The bank the game reads a picture from, for a stored bank.
int FixPicBank(const RomFile& rom, const RomLayout& layout, GameVersion version, int stored);

// The pixels of w x w tiles stored column by column (bytes past the end read 0).
std::vector<std::uint8_t> PicturePixels(std::span<const std::uint8_t> tiles, int w);

// Species 1 to 251 (Unown by letter 1 to 26, A first). `size` is the base
// data's picture size byte (its low nibble: 5, 6 or 7), used for fronts.
Picture ReadPokemonPicture(const RomFile& rom, const RomLayout& layout, GameVersion version,
                           int species, PictureSide side, int size, int unown_letter = 1);
Picture ReadEggPicture(const RomFile& rom, const RomLayout& layout, GameVersion version);
// The front's size byte in the species' base data record (0 where the base
// data is not there), and the front and back through it.
int FrontPictureSize(const RomFile& rom, const RomLayout& layout, int species);
Picture ReadFrontPicture(const RomFile& rom, const RomLayout& layout, GameVersion version,
                         int species, int unown_letter = 1);
Picture ReadBackPicture(const RomFile& rom, const RomLayout& layout, GameVersion version,
                        int species, int unown_letter = 1);

// The folder the disassembly keeps a species' pictures in ("bulbasaur",
// "mr__mime"); Unown's letters "unown_a" to "unown_z"; "egg".
std::string PictureFolderName(int species, int unown_letter = 0);

// The pointer tables and the bank rule's pairs.
OwnedBytes PictureTableBytes(const RomFile& rom, const RomLayout& layout);

class DiffSide;
class DiffReport;
// --diff: each picture whose pixels differ ("BULBASAUR front picture: 37
// pixels"), or that one image cannot read; claims the tables and the
// pictures' compressed bytes in both images.
void DiffPictures(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
