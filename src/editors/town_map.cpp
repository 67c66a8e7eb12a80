// The town map editor: repaints the two town maps tile by tile on the pixel
// canvas. Every placement goes into the ROM at once.

#include "rom/tables/town_map.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/read_only.h"

namespace gsedit {
namespace {

constexpr int kTileSize = kTownMapTileSide;  // a canvas pixel per tile pixel
constexpr int kToolTiles = 44;

constexpr int kToolColumns = 5;
constexpr int kToolRows = 9;

// Canvas places (pixels): the map fills the left from (0, 0); tool cell
// (c, r), both from 1, has its top left corner at (kToolsX + 8 c, kToolsY + 8 r);
// the selected tile is shown framed at (kSelectedX, kSelectedY).
constexpr int kToolsX = 264;
constexpr int kToolsY = 8;
constexpr int kSelectedX = 260;
constexpr int kSelectedY = 125;
constexpr int kSelectedFrame = 2;  // pixels between the frame and the tile

// No tile pixel uses the cursor's attribute, so its flicker shows nowhere else.
constexpr int kCursorAttribute = 4;
constexpr int kCursorFlash = 12;
constexpr int kFrameAttribute = 15;
constexpr int kHelpColour = 9;

// A pixel's shade, from the game's lightest (0) to its darkest (3), as
// bright white, white, dark grey and black.
constexpr std::array<int, 4> kPixelAttribute = {15, 7, 8, 0};

enum class Window { kTools, kMap };

struct Cursor {
  int column = 1;
  int row = 1;
};

// A tile for numbers past the block's tiles (48 in the games; the bytes after
// them are the block's end and other data): a bright cross on dark grey.
BlockImage PlaceholderTile() {
  BlockImage image{kTileSize, kTileSize, std::vector<std::uint8_t>(kTileSize * kTileSize, 8)};
  for (int i = 0; i < kTileSize; ++i) {
    image.pixels[static_cast<std::size_t>(i * kTileSize + i)] = 15;
    image.pixels[static_cast<std::size_t>(i * kTileSize + (kTileSize - 1 - i))] = 15;
  }
  return image;
}

class TownMap {
 public:
  explicit TownMap(Session& session) : session_(session), console_(session.console) {}

  void Run();

 private:
  void LoadTiles();
  void DrawLabels();
  void DrawCursor();
  // Returns false on Esc.
  bool Act(const std::string& key);
  void KeepCursorInWindow();
  void Redraw();
  void DrawMap();
  const BlockImage& Tile(int number) const;
  int CursorCell() const { return TownMapCell(cursor_.column - 1, cursor_.row - 1); }

  Session& session_;
  Console& console_;
  std::vector<BlockImage> tiles_;
  const BlockImage placeholder_ = PlaceholderTile();
  int map_ = 0;  // 0 Johto, 1 Kanto
  Window window_ = Window::kTools;
  Cursor cursor_;
  bool redraw_ = true;
};

void TownMap::Run() {
  LoadTiles();
  DrawLabels();
  for (;;) {
    console_.RemapColor(kCursorAttribute, kCursorFlash);
    console_.RemapColor(kCursorAttribute, kCursorAttribute);
    DrawCursor();
    const std::string key = console_.PollKey();
    if (!key.empty()) redraw_ = true;
    if (!Act(key)) break;
    KeepCursorInWindow();
    if (redraw_) Redraw();
  }
  console_.EnterTextMode();
}

// The canvas starts blank on both pages while the tiles are decoded.
void TownMap::LoadTiles() {
  console_.EnterCanvasMode(1, 0);
  console_.ClearScreen();
  const std::vector<TilePixels> tiles = ReadTownMapTiles(session_.rom, session_.layout);
  tiles_.resize(tiles.size());
  for (std::size_t t = 0; t < tiles_.size(); ++t) {
    BlockImage& image = tiles_[t];
    image = BlockImage{kTileSize, kTileSize, std::vector<std::uint8_t>(tiles[t].size())};
    for (std::size_t i = 0; i < tiles[t].size(); ++i)
      image.pixels[i] = static_cast<std::uint8_t>(kPixelAttribute[tiles[t][i]]);
  }
  console_.EnterCanvasMode(0, 0);
}

void TownMap::DrawLabels() {
  console_.MoveCursor(1, 35);
  console_.PrintText("Tools");
  console_.MoveCursor(15, 30);
  console_.PrintText("Selected");
  console_.SetColor(kHelpColour);
  console_.MoveCursor(20, 1);
  console_.PrintLine("Use arrow keys to navigate");
  console_.PrintLine("Use tab to switch windows");
  console_.PrintLine("Use space to select/place tile");
  console_.PrintLine("Press escape to return");
  console_.PrintText("Press C to change map");  // no line end: the canvas must not scroll
}

void TownMap::DrawCursor() {
  const int c = cursor_.column;
  const int r = cursor_.row;
  if (window_ == Window::kTools) {
    const int x = kToolsX + kTileSize * c;
    const int y = kToolsY + kTileSize * r;
    console_.DrawBox(x, y, x + kTileSize - 1, y + kTileSize - 1, kCursorAttribute);
  } else {
    const int x = kTileSize * (c - 1);
    const int y = kTileSize * (r - 1);
    console_.DrawBox(x, y, x + kTileSize - 1, y + kTileSize - 1, kCursorAttribute);
  }
}

bool TownMap::Act(const std::string& key) {
  if (key == keys::kUp) --cursor_.row;
  if (key == keys::kDown) ++cursor_.row;
  if (key == "C" || key == "c") map_ = 1 - map_;
  if (key == keys::kSpace && window_ == Window::kMap) {
    // A refusal is told below the help lines, on the canvas's last text row.
    if (session_.rom.read_only()) console_.MoveCursor(25, 1);
    if (MayWrite(session_, AfterRefusal::kGoOn)) {
      WriteTownMapCell(session_.rom, session_.layout, map_, CursorCell(),
                       static_cast<std::uint8_t>(session_.selected_tile));
    }
  }
  if (key == keys::kLeft) --cursor_.column;
  if (key == keys::kRight) ++cursor_.column;
  if (key == keys::kTab) {
    window_ = (window_ == Window::kTools) ? Window::kMap : Window::kTools;
    cursor_ = Cursor{};
  }
  if (key == keys::kSpace && window_ == Window::kTools) {
    session_.selected_tile = kToolRows * (cursor_.column - 1) + (cursor_.row - 1);
  }
  return key != keys::kEsc;
}

void TownMap::KeepCursorInWindow() {
  Cursor& k = cursor_;
  if (window_ == Window::kTools) {
    if (k.column < 1) k.column = kToolColumns;
    if (k.column > kToolColumns) k.column = 1;
    if (k.row > kToolRows) k.row = 1;
    if (k.row < 1) k.row = kToolRows;
    if (k.column == kToolColumns && k.row == kToolRows) k = Cursor{};  // the empty cell
    return;
  }
  if (k.column < 1) k.column = 1;
  if (k.row < 1) k.row = 1;
  if (k.column > kTownMapColumns) k.column = kTownMapColumns;
  if (k.row > kTownMapRows) k.row = kTownMapRows;
}

void TownMap::Redraw() {
  for (int c = 1; c <= kToolColumns; ++c) {
    for (int r = 1; r <= kToolRows; ++r) {
      const int tile = kToolRows * (c - 1) + (r - 1);
      if (tile < kToolTiles)
        console_.DrawBlock(kToolsX + kTileSize * c, kToolsY + kTileSize * r, Tile(tile));
    }
  }
  redraw_ = false;
  console_.DrawBox(kSelectedX - kSelectedFrame, kSelectedY - kSelectedFrame,
                   kSelectedX + kTileSize - 1 + kSelectedFrame,
                   kSelectedY + kTileSize - 1 + kSelectedFrame, kFrameAttribute);
  console_.DrawBlock(kSelectedX, kSelectedY, Tile(session_.selected_tile));
  DrawMap();
}

// Read back from the ROM on every redraw, so a placement shows at once.
void TownMap::DrawMap() {
  // The map's own 18 rows, as the game shows it, even where its end byte is
  // missing: the help lines below stay.
  for (int cell = 0; cell < kTownMapCells; ++cell) {
    const int tile = ReadTownMapCell(session_.rom, session_.layout, map_, cell);
    if (tile == kTownMapEnd) return;
    console_.DrawBlock(kTileSize * (cell % kTownMapColumns), kTileSize * (cell / kTownMapColumns),
                       Tile(tile));
  }
}

const BlockImage& TownMap::Tile(int number) const {
  if (number < 0 || number >= static_cast<int>(tiles_.size())) return placeholder_;
  return tiles_[static_cast<std::size_t>(number)];
}

}  // namespace

void TownMapEditor(Session& session) { TownMap(session).Run(); }

}  // namespace gsedit
