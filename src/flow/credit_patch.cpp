/*
 * Turns three lines of text into the tile bytes that draw them and writes those bytes into the
 * image. BuildCreditPatch spreads the text over numbered tiles, two letters to a tile, checks that
 * the design agrees with itself, and emits pairs of position and value. CreditPatch keeps the list
 * built from GsEditCredit, and WriteCreditPatch hands it to the RomFile. A design that breaks a
 * rule raises std::invalid_argument while the list is being built, so before the first write.
 */
#include "flow/credit_patch.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace gsedit {
namespace {

struct TileText {
  char left = ' ';
  char right = ' ';
};

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::invalid_argument("credit design: " + what);
}

// A tile row byte: the left letter in bits 7 to 5, a blank column, the right
// letter in bits 3 to 1, a blank column. Rows 0, 6 and 7 lie above and below
// the letters.
std::uint8_t RowByte(const TileText& tile, int row) {
  // Tile rows 1 to 5 take glyph entries 0 to 4. In the tile "ED" the top letter rows are 111 and
  // 110, so row 1 becomes 0xE0 | 0x0C = 0xEC.
  if (row < 1 || row > 5) return 0;
  return static_cast<std::uint8_t>(CreditGlyph(tile.left)[row - 1] << 5 |
                                   CreditGlyph(tile.right)[row - 1] << 1);
}

template <std::size_t N>
void TakeLine(std::string_view text, const std::array<int, N>& tiles,
              std::array<std::optional<TileText>, kCreditTileCount>& out) {
  Require(text.size() == 2 * N, "a line needs two characters per tile");
  for (std::size_t k = 0; k < N; ++k) {
    const TileText tile{text[2 * k], text[2 * k + 1]};
    const int number = tiles[k];
    // A number past the patch's own tiles has no slot in out. The patch cannot change such a tile,
    // so the text may ask nothing but blanks of it, and it is skipped before out is indexed.
    if (number >= kCreditTileCount) {
      Require(tile.left == ' ' && tile.right == ' ', "the tile left alone must read blank");
      continue;
    }
    auto& slot = out[static_cast<std::size_t>(number)];
    // One tile can appear in several places on the screen, but it has a single pattern, so each
    // appearance must ask for the same two characters.
    Require(!slot || (slot->left == tile.left && slot->right == tile.right),
            "tile " + std::to_string(number) + " is given two texts");
    slot = tile;
  }
}

// The letters, drawn as they look.
struct GlyphArt {
  char c;
  std::array<std::string_view, 5> rows;
};

// clang-format off
constexpr GlyphArt kFont[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'W', {"#.#", "#.#", "#.#", "###", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'+', {"...", ".#.", "###", ".#.", "..."}},
};
// clang-format on

}  // namespace

// Each row becomes three bits with the leftmost pixel highest: "##." grows 1, 3, 6. A character
// without a drawing, the space among them, gives five zero rows and so shows as a blank.
std::array<std::uint8_t, 5> CreditGlyph(char c) {
  std::array<std::uint8_t, 5> glyph{};
  for (const GlyphArt& art : kFont) {
    if (art.c != c) continue;
    for (std::size_t row = 0; row < glyph.size(); ++row) {
      for (char pixel : art.rows[row])
        glyph[row] = static_cast<std::uint8_t>(glyph[row] << 1 | (pixel == '#'));
    }
  }
  return glyph;
}

std::vector<PatchByte> BuildCreditPatch(const CreditDesign& design) {
  std::array<std::optional<TileText>, kCreditTileCount> tiles;
  TakeLine(design.lines[0], kCopyrightLine1, tiles);
  TakeLine(design.lines[1], kCopyrightLine2, tiles);
  TakeLine(design.lines[2], kCopyrightLine3, tiles);
  Require(design.hidden_tile.size() == 2, "the hidden tile needs two characters");
  // This has to follow the three TakeLine calls: it makes sure that no line has claimed tile 4
  // before the hidden text fills it.
  Require(!tiles[4], "tile 4 is not on the screen");
  tiles[4] = TileText{design.hidden_tile[0], design.hidden_tile[1]};
  Require(design.rows.size() == kCreditTileCount, "one row letter per tile");

  std::vector<PatchByte> patch;
  // Tiles and rows are walked upward, so positions rise through the patch; WriteCreditPatch finds
  // its runs by that order.
  for (int t = 0; t < kCreditTileCount; ++t) {
    Require(tiles[static_cast<std::size_t>(t)].has_value(),
            "tile " + std::to_string(t) + " has no text");
    const TileText& tile = *tiles[static_cast<std::size_t>(t)];
    int first = 0;
    int last = 0;
    bool low_plane_rows = false;
    // The letter picks which rows of the tile are replaced. Rows outside the range do not enter
    // the patch, and the image keeps its bytes there.
    switch (design.rows[static_cast<std::size_t>(t)]) {
      case 'T':
        first = 0, last = 6;
        break;
      case 'M':
        first = 1, last = 5;
        break;
      case 'S':
        first = 2, last = 5;
        break;
      case 'L':
        first = 2, last = 5, low_plane_rows = true;
        break;
      default:
        Require(false, "unknown row letter");
    }
    const long long tile_position = kCreditTilesOffset + 1 + static_cast<long long>(t) * kTileBytes;
    for (int row = first; row <= last; ++row) {
      const std::uint8_t value = RowByte(tile, row);
      patch.push_back({tile_position + 2 * row, value});
      // A row is two bytes, one for each bit plane, and both get the same value. In an L tile the
      // second byte of rows 2 and 5 is left as the image has it.
      if (!(low_plane_rows && (row == 2 || row == 5)))
        patch.push_back({tile_position + 2 * row + 1, value});
    }
  }
  return patch;
}

// The row letters fix the size of the patch: fifteen T tiles of 14 bytes, nine M of 10, four S of
// 8 and one L of 6 make 338.
const CreditDesign& GsEditCredit() {
  static const CreditDesign design{
      {
          "EDITED WITH     GSEDIT      ",
          "EDITED WITH     PATIENCE        ",
          "EDITED WITH     NO WARRANTY       ",
      },
      // Not on the screen: its pattern only balances the byte count.
      "+ ",
      // 0....5....10...15...20...25..
      "TTTTMTTTMMMTTTTMLSSTTTTMMSMMS",
  };
  return design;
}

const std::vector<PatchByte>& CreditPatch() {
  static const std::vector<PatchByte> patch = BuildCreditPatch(GsEditCredit());
  return patch;
}

void WriteCreditPatch(RomFile& rom) {
  // Neighbouring bytes go out in one write: the same bytes in the same
  // order, in some thirty writes instead of 338.
  const std::vector<PatchByte>& patch = CreditPatch();
  std::vector<std::uint8_t> run;
  for (std::size_t i = 0; i < patch.size(); ++i) {
    run.push_back(patch[i].value);
    // The size test comes first, so the entry after the last one is not read.
    const bool last = i + 1 == patch.size() || patch[i + 1].position != patch[i].position + 1;
    if (!last) continue;
    // At this point i stands on the run's last byte, so the start is counted back: 14 bytes ending
    // at position 113 begin at 113 + 1 - 14 = 100.
    rom.WriteBytes(patch[i].position + 1 - static_cast<long long>(run.size()), run);
    run.clear();
  }
}

}  // namespace gsedit
