#pragma once
// Typed readers and writers of the games' tables, over the open image and its
// layout. Every walk stops at the end of the file; every write is one
// RomFile::WriteBytes call.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "rom/changed_bytes.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/rom_reader.h"

namespace gsedit {

using RomBytes = std::vector<std::uint8_t>;

// ---- 0x50-ended texts: item and attack names, Pokedex pages.

struct EndedText {
  long long offset = 0;  // 0-based offset of the first byte
  RomBytes bytes;        // the bytes before the 0x50
  bool ended = false;    // false: the file ended first
};

// Reads up to the next 0x50 and passes it.
EndedText ReadEndedText(RomReader& reader);
// `count` texts one after another from `offset`; past the file's end they are
// empty (at the file's end, not ended).
std::vector<EndedText> ReadEndedTexts(const RomFile& rom, long long offset, int count);

std::vector<EndedText> ReadItemNames(const RomFile& rom, const RomLayout& layout, int count);
std::vector<EndedText> ReadMoveNames(const RomFile& rom, const RomLayout& layout, int count);

// ---- Pokemon names: ten-byte records.

// The 0-based offset of Pokemon n's record (n from 1).
long long PokemonNameOffset(const RomLayout& layout, int n);
// The records of Pokemon 1 to 251 (element 0 empty), each cut at the file's end.
std::vector<RomBytes> ReadPokemonNames(const RomFile& rom, const RomLayout& layout);

// ---- Pokedex entries: kind, 0x50, height and weight, page 1, page 2.

struct PokedexEntryBytes {
  long long kind = 0;  // the species kind text
  EndedText page1;     // starts four bytes after the kind's 0x50
  EndedText page2;
};

// The 0-based offset of entry n's kind text through the pointer table, or
// nothing when the layout has no pointer table.
std::optional<long long> PokedexEntryOffset(const RomFile& rom, const RomLayout& layout, int n);
// Entry n (1 to 251): through the pointer table where the layout has one,
// else by counting entries from kPokedexScanStart. Nothing when the file ends
// first.
std::optional<PokedexEntryBytes> ReadPokedexEntry(const RomFile& rom, const RomLayout& layout,
                                                  int n);

// ---- The starter balls.

std::array<int, kStarterCount> ReadStarters(const RomFile& rom, const RomLayout& layout);
// The three gift bytes, and each ball's picture, cry and name bytes that held
// the same species as its gift, in one write over their span.
void WriteStarters(RomFile& rom, const RomLayout& layout,
                   const std::array<std::uint8_t, kStarterCount>& species);

// ---- Town map.

// A tile's 64 pixels, row by row: 2 x (first byte's bit) + second byte's bit.
using TilePixels = std::array<std::uint8_t, 64>;
// Where the tiles lie in their compressed block and how many there are.
struct TownMapTileRun {
  long long offset = 0;  // 0-based offset of the first tile
  int count = 0;
};
// A block that is one literal run, then its end byte, holds its run's length
// / 16 tiles, right after the header; any other block is taken as the games'
// 48 tiles after a two-byte header.
TownMapTileRun TownMapTiles(const RomFile& rom, const RomLayout& layout);
// The tiles of the block (zeros past the file's end).
std::vector<TilePixels> ReadTownMapTiles(const RomFile& rom, const RomLayout& layout);
// The 0-based offset of map 0 (Johto) or 1 (Kanto).
long long TownMapOffset(const RomLayout& layout, int map);

}  // namespace gsedit
