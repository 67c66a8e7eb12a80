#pragma once
// Our credit, written over the lettering tiles of the games' boot copyright
// screen on every main-menu entry. The bytes are generated from the text by
// a three-pixel-wide font, two letters to a tile.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/owned_bytes.h"

namespace gsedit {

// Tile graphics of the copyright screen's lettering: 16-byte Game Boy tiles
// (8 x 8 pixels, two bytes a pixel row, one bit plane each, leftmost pixel in
// the top bit).
// The patch's offsets are built for the tiles at their known place; a
// layout that found them elsewhere moves the whole patch.
inline constexpr long long kCreditTilesOffset = kCopyrightGFXOffset;
inline constexpr int kTileBytes = 16;
inline constexpr int kCreditTileCount = 29;  // tiles 0 to 28; Gold's tile 29 is left alone

// The lettering tiles the game loads: Gold and Silver 30, Crystal 29 (the
// count byte of the code that loads them).
constexpr int CopyrightTileCount(GameVersion version) {
  return version == GameVersion::kCrystal ? 29 : 30;
}

// The tiles of the three lines Gold and Silver show, left to right. Tile 4
// is not on the screen.
inline constexpr std::array<int, 14> kCopyrightLine1 = {0,  1, 2, 3, 26, 27, 28,
                                                        29, 5, 6, 7, 8,  9,  10};
inline constexpr std::array<int, 16> kCopyrightLine2 = {0,  1,  2,  3,  26, 27, 28, 29,
                                                        11, 12, 13, 14, 15, 16, 17, 18};
inline constexpr std::array<int, 17> kCopyrightLine3 = {0,  1,  2,  3,  26, 27, 28, 29, 19,
                                                        20, 21, 22, 23, 24, 25, 17, 18};

// Crystal's three lines: its 29 tiles, every one on the screen.
inline constexpr std::array<int, 13> kCrystalCopyrightLine1 = {0, 1, 2, 3,  4,  5, 6,
                                                               7, 8, 9, 10, 11, 12};
inline constexpr std::array<int, 16> kCrystalCopyrightLine2 = {0,  1,  2,  3,  4,  5,  6,  13,
                                                               14, 15, 16, 17, 18, 26, 27, 28};
inline constexpr std::array<int, 17> kCrystalCopyrightLine3 = {0,  1,  2,  3,  4,  5,  6,  19, 20,
                                                               21, 22, 23, 24, 25, 26, 27, 28};

// Where a game shows its lettering tiles.
struct CopyrightLayout {
  // The tiles of each screen line, left to right.
  std::array<std::span<const int>, 3> lines;
  int hidden_tile;  // written but not on the screen; -1 for none
};

inline constexpr CopyrightLayout kGoldSilverCopyright{
    {kCopyrightLine1, kCopyrightLine2, kCopyrightLine3}, 4};
inline constexpr CopyrightLayout kCrystalCopyright{
    {kCrystalCopyrightLine1, kCrystalCopyrightLine2, kCrystalCopyrightLine3}, -1};

struct PatchByte {
  long long offset;  // 0-based, for the tiles at their known place
  std::uint8_t value;
};

struct CreditDesign {
  // What each screen line reads, two characters for every tile of the line
  // (tiles from kCreditTileCount on must read blank: they are not written).
  std::array<std::string_view, 3> lines;
  // Two characters for the layout's hidden tile; empty when it has none.
  std::string_view hidden_tile;
  // One letter per tile 0 to 28, naming the pixel rows written:
  //   'T' rows 0 to 6, 'M' rows 1 to 5, 'S' rows 2 to 5,
  //   'L' rows 2 to 5 with rows 2 and 5 getting only their first byte,
  //   'F' the whole tile, rows 0 to 7.
  std::string_view rows;
  CopyrightLayout layout = kGoldSilverCopyright;
};

// A 3 x 5 letter: five rows of three pixels, bit 2 the leftmost. Characters
// without a glyph are blank.
std::array<std::uint8_t, 5> CreditGlyph(char c);

// The one-byte writes for a design, in rising offset order. Throws
// std::invalid_argument when the design is inconsistent (a tile given two
// different texts, wrong lengths, an unknown row letter).
std::vector<PatchByte> BuildCreditPatch(const CreditDesign& design);

// Our design for Gold and Silver and its 338 writes.
const CreditDesign& GsEditCredit();
const std::vector<PatchByte>& CreditPatch();

// Our design for Crystal's layout: whole tiles, 464 writes over 0xE4000 to
// 0xE41CF.
const CreditDesign& CrystalCredit();

// Writes a design's patch into the ROM in one write, from its first byte to
// its last; the bytes between that the design does not write go back as the
// image holds them. Nothing when that span is not inside the file.
void WriteCreditPatch(RomFile& rom, const CreditDesign& design = GsEditCredit(),
                      long long tiles_offset = kCreditTilesOffset);

// The design for a version's copyright screen: Crystal lays its tiles out
// differently.
const CreditDesign& CreditFor(GameVersion version);

// The version's lettering tiles.
OwnedBytes CopyrightBytes(const RomLayout& layout, GameVersion version);
// "copyright tiles: N bytes", and whether the new image holds the credit.
void DiffCopyright(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
