#include "rom/tables/copyright_gfx.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rom/changed_bytes.h"

namespace gsedit {
namespace {

// What one tile shows: two narrow letters side by side, with a space for an empty half.
struct TileText {
  char left = ' ';
  char right = ' ';
};

// A design that breaks a rule throws std::invalid_argument while the patch is being built, before
// any byte is written.
void Require(bool ok, const std::string& what) {
  if (!ok) throw std::invalid_argument("credit design: " + what);
}

// A tile row byte: the left letter in bits 7 to 5, a blank column, the right
// letter in bits 3 to 1, a blank column. Rows 0, 6 and 7 lie above and below
// the letters.
std::uint8_t RowByte(const TileText& tile, int row) {
  if (row < 1 || row > 5) return 0;
  // For "ED" the top letter row is 111 and 110 in bits, so the byte is 7 << 5 | 6 << 1 = 0xEC. Row
  // 1 of the tile takes row 0 of the glyph.
  return static_cast<std::uint8_t>(CreditGlyph(tile.left)[row - 1] << 5 |
                                   CreditGlyph(tile.right)[row - 1] << 1);
}

void TakeLine(std::string_view text, std::span<const int> tiles,
              std::array<std::optional<TileText>, kCreditTileCount>& out) {
  Require(text.size() == 2 * tiles.size(), "a line needs two characters per tile");
  for (std::size_t k = 0; k < tiles.size(); ++k) {
    const TileText tile{text[2 * k], text[2 * k + 1]};
    const int number = tiles[k];
    // A number past the design's tiles names a tile that the patch does not draw, so the text may
    // put nothing there.
    if (number >= kCreditTileCount) {
      Require(tile.left == ' ' && tile.right == ' ', "the tile left alone must read blank");
      continue;
    }
    auto& slot = out[static_cast<std::size_t>(number)];
    // The screen reuses tiles, within a line or across lines. A tile has a single pattern, so each
    // place that shows it must ask for the same two letters.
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

// A character that is not in the font gives five empty rows. The space relies on this; a new
// letter in a design needs its own entry in kFont to show.
std::array<std::uint8_t, 5> CreditGlyph(char c) {
  std::array<std::uint8_t, 5> glyph{};
  for (const GlyphArt& art : kFont) {
    if (art.c != c) continue;
    for (std::size_t row = 0; row < glyph.size(); ++row) {
      // The leftmost pixel ends up highest: "#.#" goes 1, 2, 5.
      for (char pixel : art.rows[row])
        glyph[row] = static_cast<std::uint8_t>(glyph[row] << 1 | (pixel == '#'));
    }
  }
  return glyph;
}

std::vector<PatchByte> BuildCreditPatch(const CreditDesign& design) {
  std::array<std::optional<TileText>, kCreditTileCount> tiles;
  for (std::size_t line = 0; line < design.lines.size(); ++line)
    TakeLine(design.lines[line], design.layout.lines[line], tiles);
  // Handled after the lines, so that a hidden tile which a line has already filled is noticed.
  const int hidden = design.layout.hidden_tile;
  if (hidden < 0) {
    Require(design.hidden_tile.empty(), "the layout has no hidden tile");
  } else {
    Require(design.hidden_tile.size() == 2, "the hidden tile needs two characters");
    Require(!tiles[static_cast<std::size_t>(hidden)],
            "tile " + std::to_string(hidden) + " is not on the screen");
    tiles[static_cast<std::size_t>(hidden)] =
        TileText{design.hidden_tile[0], design.hidden_tile[1]};
  }
  Require(design.rows.size() == kCreditTileCount, "one row letter per tile");

  std::vector<PatchByte> patch;
  for (int t = 0; t < kCreditTileCount; ++t) {
    // With this check a tile that neither a line nor the hidden text fills stops the build, so the
    // row letters below apply to known texts only.
    Require(tiles[static_cast<std::size_t>(t)].has_value(),
            "tile " + std::to_string(t) + " has no text");
    const TileText& tile = *tiles[static_cast<std::size_t>(t)];
    int first = 0;
    int last = 0;
    bool low_plane_rows = false;
    // The row letter says which of the tile's eight rows are replaced; the others keep what the
    // image has. Rows 0, 6 and 7 are written as blanks where the range includes them. 'S' and 'L'
    // start at row 2 and so leave the letters' top row unwritten.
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
      case 'F':
        first = 0, last = 7;
        break;
      default:
        Require(false, "unknown row letter");
    }
    // Tiles and rows are both walked upwards, so the patch comes out sorted by offset, and
    // WriteCreditPatch takes its first and last elements as the bounds.
    const long long tile_at = kCreditTilesOffset + static_cast<long long>(t) * kTileBytes;
    for (int row = first; row <= last; ++row) {
      // A Game Boy tile row is two bytes, one for each bit of the colour. The same value in both
      // gives colour 3 for the letters and colour 0 for the ground.
      const std::uint8_t value = RowByte(tile, row);
      patch.push_back({tile_at + 2 * row, value});
      // For 'L' rows 2 and 5 get their first byte only, which makes 6 writes for the tile where
      // 'S' makes 8.
      if (!(low_plane_rows && (row == 2 || row == 5)))
        patch.push_back({tile_at + 2 * row + 1, value});
    }
  }
  return patch;
}

// One static object, handed out by reference: WriteCreditPatch recognises it by its address.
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

// Built on the first call and kept, so later writes of this design do not build it again.
const std::vector<PatchByte>& CreditPatch() {
  static const std::vector<PatchByte> patch = BuildCreditPatch(GsEditCredit());
  return patch;
}

// Its hidden text is empty, which BuildCreditPatch accepts only for a layout without a hidden
// tile.
const CreditDesign& CrystalCredit() {
  // Tiles 0 to 6 begin every line and 26 to 28 end the last two; whole tiles
  // are written, so nothing of the game's own lettering stays.
  static const CreditDesign design{
      {
          "EDITED WITH   GSEDIT      ",
          "EDITED WITH   PATIENCE          ",
          "EDITED WITH   NO WARRANTY         ",
      },
      "",
      "FFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
      kCrystalCopyright,
  };
  return design;
}

const CreditDesign& CreditFor(GameVersion version) {
  return version == GameVersion::kCrystal ? CrystalCredit() : GsEditCredit();
}

void WriteCreditPatch(RomFile& rom, const CreditDesign& design, long long tiles_offset) {
  // Compares addresses, not contents. An equal copy of the design is simply built afresh, with the
  // same bytes as a result.
  const bool ours = &design == &GsEditCredit();
  const std::vector<PatchByte> built = ours ? std::vector<PatchByte>{} : BuildCreditPatch(design);
  // Refers either to the kept patch or to `built`, which therefore has to live until the end of
  // the function.
  const std::vector<PatchByte>& patch = ours ? CreditPatch() : built;
  if (patch.empty()) return;
  // A file that ends before the tiles' last byte is not written: the file
  // never grows, and no part of the design is any use.
  const long long shift = tiles_offset - kCreditTilesOffset;
  // Checks the lowest and the highest byte after the shift, which is enough because the patch is
  // sorted.
  if (patch.front().offset + shift < 0 || patch.back().offset + shift >= rom.size()) return;
  // One block from the first byte written to the last, so that the change
  // reaches the file whole or not at all.
  std::vector<std::pair<long long, std::uint8_t>> changes;
  for (const PatchByte& write : patch) changes.emplace_back(write.offset + shift, write.value);
  WriteChangedBytes(rom, std::move(changes));
}

OwnedBytes CopyrightBytes(const RomLayout& layout, GameVersion version) {
  const long long at = layout.Offset(Table::kCopyrightGFX);
  // A table that was not located owns no bytes.
  if (at < 0) return {};
  return {{at, 1LL * CopyrightTileCount(version) * kTileBytes}};
}

namespace {

// Whether the image's lettering tiles from `at` hold the design's patch.
bool HoldsCredit(const DiffSide& side, long long at, const CreditDesign& design) {
  // The patch counts from kCreditTilesOffset, so taking that off gives the place within the tiles.
  // Only bytes the design writes are compared; rows it leaves alone may hold anything.
  for (const PatchByte& write : BuildCreditPatch(design)) {
    if (side.Byte(at + (write.offset - kCreditTilesOffset)) != write.value) return false;
  }
  return true;
}

}  // namespace

void DiffCopyright(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  const long long old_at = old_side.layout().Offset(Table::kCopyrightGFX);
  const long long new_at = new_side.layout().Offset(Table::kCopyrightGFX);
  if (old_at < 0 || new_at < 0) return;
  // The old side's version sets the size for both images, just as it picks the design looked for
  // below.
  const int size = CopyrightTileCount(old_side.version()) * kTileBytes;
  report.Claim({{old_at, size}, {new_at, size}});
  int changed = 0;
  // Each comparison adds 1 for a differing byte, so this counts bytes, not tiles.
  for (int i = 0; i < size; ++i) changed += old_side.Byte(old_at + i) != new_side.Byte(new_at + i);
  if (changed == 0) return;
  std::string line =
      "copyright tiles: " + std::to_string(changed) + (changed == 1 ? " byte" : " bytes");
  if (HoldsCredit(new_side, new_at, CreditFor(old_side.version()))) line += " (the gsedit credit)";
  report.Line(line);
}

}  // namespace gsedit
