#pragma once
// The Pokémon pictures and palettes of the synthetic images: made-up
// pictures (rings and balls, two bit planes, white 0 to black 3) compressed
// by the simple compressor below so that the streams use every command
// kind, the long form, both copy sources, bit-reversed and backwards copies;
// the pointer tables in the banks the games keep them, stored banks that
// only the bank rule turns into the real ones (Gold and Silver: 0x13, 0x14,
// 0x1F through FixPicBank's table; Crystal: + 0x36), the egg, and the code
// that points at all of it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/synthetic_rom.h"

namespace gsedit::fixture {

// The compressed form of `data`, greedy: the longest of a run of one byte,
// of zeros, of two alternating bytes, or a copy (forwards, bit-reversed,
// backwards; from up to 128 bytes back by a relative offset, else from the
// start), where it saves bytes; literal bytes elsewhere. Counts past 32 take
// the long form. Ends with 0xFF. `kinds` (if given) gets each command kind
// used (0 to 6) and 7 for a long form.
Bytes CompressLz(const Bytes& data, std::array<bool, 8>* kinds = nullptr);

struct PictureFacts {
  std::size_t pointers = 0;        // PokemonPicPointers
  std::size_t unown_pointers = 0;  // UnownPicPointers
  std::size_t bank_table = 0;      // FixPicBank's pairs (Gold, Silver); 0 in Crystal
  std::size_t bank_code = 0;       // its code: C5 47 21 LO HI 2A FE FF 28 ?? 23 B8 20 ??
  std::size_t pictures_code = 0;   // the signature's first byte
  std::size_t palettes = 0;        // PokemonPalettes
  std::size_t palettes_code = 0;   // 26 00 29 29 29 01 LO HI 09 C9 C5 CD
  std::size_t egg = 0;             // the egg's stream
  // The streams: fronts of 5, 6 and 7 tiles, the back (6), Unown's letters A to Z.
  std::size_t front5 = 0, front6 = 0, front7 = 0, back = 0;
  std::array<std::size_t, 26> unown{};
  std::vector<int> sizes;  // [1..251]: the base data's picture size byte
  std::vector<std::pair<std::size_t, Bytes>> streams;  // each stream's place and bytes
};

const PictureFacts& SyntheticPictureFacts(Layout layout = Layout::kGold);

// Puts the pictures, tables, palettes and code into an image of the layout;
// each piece of code goes to `code` as (offset, length). Throws
// std::logic_error where they would overwrite other data, a signature occurs
// elsewhere, or the streams miss a command kind.
void WriteSyntheticPictures(Bytes& image, Layout layout,
                            std::vector<std::pair<std::size_t, std::size_t>>& code);

}  // namespace gsedit::fixture
