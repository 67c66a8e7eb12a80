// Town map editor sessions on synthetic images: the canvas is read back after
// the script runs out (the console outlives the run) and compared with tiles
// decoded here from the image's bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "editors/editors.h"
#include "rom/rom_file.h"
#include "support/scenario.h"
#include "support/scripted_host.h"
#include "support/synthetic_rom.h"

namespace gsedit {
namespace {

using fixture::Bytes;
using testing::ScriptedHost;
using testing::ScriptEnded;

constexpr std::size_t kTiles = fixture::kTownMapTilesOffset;
constexpr std::size_t kFirstMap = fixture::kFirstMapOffset;
constexpr std::size_t kSecondMap = fixture::kSecondMapOffset;
constexpr int kCursor = 4;

using Tile = std::array<std::uint8_t, 64>;

// The 16-byte tile at `at` as the game draws it: a row's first byte holds
// each pixel's low bit, the second its high bit; shades 0 (the lightest) to 3
// shown as attributes 15, 7, 8 and 0.
Tile DecodeTileAt(const Bytes& image, std::size_t at) {
  static constexpr std::array<std::uint8_t, 4> kShade = {15, 7, 8, 0};
  Tile tile{};
  for (std::size_t y = 0; y < 8; ++y) {
    const std::size_t row = at + 2 * y;
    const int low = row < image.size() ? image[row] : 0;
    const int high = row + 1 < image.size() ? image[row + 1] : 0;
    for (int x = 0; x < 8; ++x) {
      const int bit = 7 - x;
      tile[8 * y + static_cast<std::size_t>(x)] =
          kShade[static_cast<std::size_t>(2 * ((high >> bit) & 1) + ((low >> bit) & 1))];
    }
  }
  return tile;
}

Tile DecodeTile(const Bytes& image, int number) {
  return DecodeTileAt(image, kTiles + 16 * static_cast<std::size_t>(number));
}

Tile ShownBlock(const Console& console, int x0, int y0) {
  Tile block{};
  const Canvas& canvas = console.canvas();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x)
      block[static_cast<std::size_t>(8 * y + x)] =
          canvas.pixel(canvas.shown_page(), x0 + x, y0 + y);
  }
  return block;
}

// Equal apart from pixels that carry the cursor frame.
bool SameTile(const Tile& shown, const Tile& want) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != want[i] && shown[i] != kCursor) return false;
  }
  return true;
}

struct CursorPlace {
  bool tools = true;
  int column = 0;
  int row = 0;
  bool operator==(const CursorPlace&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CursorPlace& p) {
  return out << (p.tools ? "Tools" : "map") << " (" << p.column << ", " << p.row << ")";
}

// The one cursor frame on the shown page: 28 pixels of attribute 4 around one
// tile cell.
CursorPlace FindCursor(const Console& console) {
  const Canvas& canvas = console.canvas();
  int count = 0, x1 = kCanvasWidth, y1 = kCanvasHeight, x2 = -1, y2 = -1;
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      if (canvas.pixel(canvas.shown_page(), x, y) != kCursor) continue;
      ++count;
      x1 = std::min(x1, x);
      y1 = std::min(y1, y);
      x2 = std::max(x2, x);
      y2 = std::max(y2, y);
    }
  }
  if (count != 28 || x2 - x1 != 7 || y2 - y1 != 7) return {false, -1, -1};
  if (x1 >= 272) return {true, (x1 - 264) / 8, (y1 - 8) / 8};
  return {false, x1 / 8 + 1, y1 / 8 + 1};
}

// One ROM file in a temporary folder, opened, with a console and session
// around it; visits of the editor run on the same session.
struct TownMapRun {
  explicit TownMapRun(Bytes image_bytes) : image(std::move(image_bytes)) {
    testing::WriteFileBytes(path, image);
    rom.Open(path);
  }

  // One visit: true when it ended by Esc, false when the script ran out.
  bool Visit() {
    try {
      TownMapEditor(session);
      return true;
    } catch (const ScriptEnded& ended) {
      if (ended.poll_limit) throw std::runtime_error("runaway loop");
      return false;
    }
  }

  // The file as it is now (read in one go: byte-wise reading of 2 MiB is
  // slow under the sanitizers).
  Bytes Now() const {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(std::filesystem::file_size(path));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  std::vector<std::size_t> Changes() const { return testing::DiffOffsets(image, Now()); }
  ScriptedHost& Keys(const std::string& key, int times = 1) {
    for (int i = 0; i < times; ++i) host.Key(key);
    return host;
  }

  Bytes image;
  testing::TempDir dir;
  std::string path = dir.File("rom.gbc");
  ScriptedHost host;
  Console console{host};
  RomFile rom;
  RomLayout layout = KnownLayout(GameVersion::kGold);
  Session session{console, rom, layout};
};

Bytes Synthetic() { return fixture::BuildSyntheticRom(); }

// Every map cell shows the tile its byte names; rows beyond `cells` are not
// checked.
void ExpectMapShows(const Console& console, const Bytes& image, const Bytes& cells) {
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    const int x = 8 * static_cast<int>(cell % 20), y = 8 * static_cast<int>(cell / 20);
    ASSERT_TRUE(SameTile(ShownBlock(console, x, y), DecodeTile(image, cells[cell])))
        << "map cell " << cell % 20 + 1 << "," << cell / 20 + 1 << " should show tile "
        << int(cells[cell]);
  }
}

void ExpectToolsAndSelected(const Console& console, const Bytes& image, int selected) {
  for (int c = 1; c <= 5; ++c) {
    for (int r = 1; r <= 9; ++r) {
      const int tile = 9 * (c - 1) + (r - 1);
      const Tile shown = ShownBlock(console, 264 + 8 * c, 8 + 8 * r);
      if (tile < 44) {
        EXPECT_TRUE(SameTile(shown, DecodeTile(image, tile))) << "Tools cell " << c << "," << r;
      } else {
        EXPECT_EQ(shown, Tile{}) << "Tools cell (5, 9) stays empty";
      }
    }
  }
  EXPECT_EQ(ShownBlock(console, 260, 125), DecodeTile(image, selected)) << "selected tile";
  // The frame around it, one pixel wide in attribute 15.
  const Canvas& canvas = console.canvas();
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(canvas.pixel(0, 258 + i, 123), 15);
    EXPECT_EQ(canvas.pixel(0, 258 + i, 134), 15);
    EXPECT_EQ(canvas.pixel(0, 258, 123 + i), 15);
    EXPECT_EQ(canvas.pixel(0, 269, 123 + i), 15);
  }
}

// Pixel bits of canvas text cell (row, column) in the given attribute.
std::array<std::uint8_t, 8> TextCell(const Console& console, int row, int column, int attribute) {
  std::array<std::uint8_t, 8> bits{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (console.canvas().pixel(0, 8 * (column - 1) + x, 8 * (row - 1) + y) == attribute) {
        bits[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
  }
  return bits;
}

void ExpectCanvasText(const Console& console, int row, int column, const std::string& text,
                      int attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(TextCell(console, row, column + static_cast<int>(i), attribute),
              CanvasFont().rows[static_cast<std::uint8_t>(text[i])])
        << "row " << row << " column " << column + static_cast<int>(i) << " '" << text[i] << "'";
  }
}

TEST(TownMapEditor, EntryShowsTheFirstMapToolsSelectedTileAndHelp) {
  TownMapRun run(Synthetic());
  run.host.Idle(3);
  ASSERT_FALSE(run.Visit());
  const Console& console = run.console;
  ASSERT_EQ(console.mode(), ScreenMode::kCanvas);
  EXPECT_EQ(console.canvas().drawing_page(), 0);
  EXPECT_EQ(console.canvas().shown_page(), 0);
  for (int a = 0; a < 16; ++a)
    EXPECT_EQ(console.canvas().palette()[a], a) << "the flicker ends each pass restored";
  // The loading page is left blank.
  for (std::uint8_t p : console.canvas().page(1)) ASSERT_EQ(p, 0);

  ExpectMapShows(console, run.image, fixture::SyntheticRomFacts().first_map);
  ExpectToolsAndSelected(console, run.image, 0);
  EXPECT_EQ(FindCursor(console), (CursorPlace{true, 1, 1}));
  ExpectCanvasText(console, 1, 35, "Tools", 15);
  ExpectCanvasText(console, 15, 30, "Selected", 15);
  ExpectCanvasText(console, 20, 1, "Use arrow keys to navigate", 9);
  ExpectCanvasText(console, 21, 1, "Use tab to switch windows", 9);
  ExpectCanvasText(console, 22, 1, "Use space to select/place tile", 9);
  ExpectCanvasText(console, 23, 1, "Press escape to return", 9);
  ExpectCanvasText(console, 24, 1, "Press C to change map", 9);
  EXPECT_TRUE(run.Changes().empty());
}

// The shown page as text: one hex digit (the attribute) per pixel, a line per
// pixel row. Readable as a picture, and a failing comparison names the row.
std::string PageText(const Canvas& canvas) {
  std::string text;
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x)
      text.push_back("0123456789ABCDEF"[canvas.ShownColour(x, y)]);
    text.push_back('\n');
  }
  return text;
}

TEST(TownMapEditor, EntryCanvasMatchesTheGoldenPicture) {
  TownMapRun run(Synthetic());
  ASSERT_FALSE(run.Visit());
  const std::string shown = PageText(run.console.canvas());
  const auto golden =
      std::filesystem::path(__FILE__).parent_path() / "golden" / "town_map_entry.txt";
  if (std::getenv("GSEDIT_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden) << shown;
    GTEST_SKIP() << "wrote " << golden;
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in) << "missing " << golden << " (GSEDIT_UPDATE_GOLDEN=1 writes it)";
  std::stringstream want;
  want << in.rdbuf();
  std::istringstream want_rows(want.str()), shown_rows(shown);
  std::string a, b;
  for (int y = 0; y < kCanvasHeight; ++y) {
    std::getline(want_rows, a);
    std::getline(shown_rows, b);
    ASSERT_EQ(b, a) << "pixel row " << y;
  }
}

struct MoveCase {
  const char* name;
  std::vector<std::string> keys;
  CursorPlace want;
};

const std::string kUp = keys::kUp, kDown = keys::kDown, kLeft = keys::kLeft, kRight = keys::kRight;

std::vector<std::string> Repeat(std::vector<std::string> keys, const std::string& key, int times) {
  for (int i = 0; i < times; ++i) keys.push_back(key);
  return keys;
}

TEST(TownMapEditor, CursorWrapsInToolsAndStopsAtTheMapEdges) {
  const std::vector<std::string> to_5_8 = Repeat(Repeat({}, kDown, 7), kRight, 4);
  const std::vector<std::string> map = {keys::kTab};
  const std::vector<MoveCase> cases = {
      {"reach Tools (5, 8)", to_5_8, {true, 5, 8}},
      {"Right from Tools (5, 8)", Repeat(to_5_8, kRight, 1), {true, 1, 8}},
      {"Down from Tools (5, 8) passes the empty cell", Repeat(to_5_8, kDown, 1), {true, 1, 1}},
      {"Up from Tools (1, 1)", {kUp}, {true, 1, 9}},
      {"Left from Tools (1, 1)", {kLeft}, {true, 5, 1}},
      {"Up from Tools (5, 1) reaches the empty cell", {kLeft, kUp}, {true, 1, 1}},
      {"Down from Tools (1, 9)", {kUp, kDown}, {true, 1, 1}},
      {"Tab enters the map at (1, 1)", map, {false, 1, 1}},
      {"map Left and Up at (1, 1)", Repeat(Repeat(map, kLeft, 1), kUp, 1), {false, 1, 1}},
      {"map Right stops at column 20", Repeat(map, kRight, 25), {false, 20, 1}},
      {"map Down stops at row 18", Repeat(Repeat(map, kRight, 25), kDown, 25), {false, 20, 18}},
      {"map back from the far corner",
       Repeat(Repeat(Repeat(map, kRight, 25), kDown, 25), kLeft, 3),
       {false, 17, 18}},
      {"other keys move nothing",
       {"x", "\x01", std::string{'\0', ';'}, keys::kEnter},
       {true, 1, 1}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TownMapRun run(Synthetic());
    for (const std::string& key : c.keys) run.host.Key(key);
    ASSERT_FALSE(run.Visit());
    EXPECT_EQ(FindCursor(run.console), c.want);
    EXPECT_TRUE(run.Changes().empty());
  }
}

TEST(TownMapEditor, SpaceOnTheLastCellOfTheFirstMapWritesJustBeforeItsEndByte) {
  TownMapRun run(Synthetic());
  // Tools cell (3, 4) holds tile 9 x 2 + 3.
  run.Keys(kDown, 3);
  run.Keys(kRight, 2);
  run.Keys(keys::kSpace).Key(keys::kTab);
  run.Keys(kRight, 19);
  run.Keys(kDown, 17);
  run.Keys(keys::kSpace);
  ASSERT_FALSE(run.Visit());
  ASSERT_NE(run.image[0x920B9], 21);
  EXPECT_EQ(run.session.selected_tile, 21);
  EXPECT_EQ(run.Changes(), (std::vector<std::size_t>{0x920B9}));
  EXPECT_EQ(run.Now()[0x920B9], 21);
  EXPECT_EQ(run.Now()[0x920BA], 0xFF);
  // Shown at once, from the bytes read back.
  EXPECT_TRUE(SameTile(ShownBlock(run.console, 152, 136), DecodeTile(run.image, 21)));
  EXPECT_EQ(ShownBlock(run.console, 260, 125), DecodeTile(run.image, 21));
}

TEST(TownMapEditor, SpaceBeforeAnySelectionWritesTileZero) {
  const Bytes& first = fixture::SyntheticRomFacts().first_map;
  int column = 1;
  while (first[static_cast<std::size_t>(column - 1)] == 0) ++column;
  ASSERT_LE(column, 20);
  TownMapRun run(Synthetic());
  run.Keys(keys::kTab);
  run.Keys(kRight, column - 1);
  run.Keys(keys::kSpace);
  ASSERT_FALSE(run.Visit());
  const std::size_t cell = kFirstMap + static_cast<std::size_t>(column - 1);
  EXPECT_EQ(run.Changes(), (std::vector<std::size_t>{cell}));
  EXPECT_EQ(run.Now()[cell], 0);
}

TEST(TownMapEditor, CSwitchesBetweenTheMapsAndKeepsWindowAndCursor) {
  const auto& facts = fixture::SyntheticRomFacts();
  {
    TownMapRun run(Synthetic());
    run.Keys(kDown, 2).Key(kRight).Key("c");
    ASSERT_FALSE(run.Visit());
    ExpectMapShows(run.console, run.image, facts.second_map);
    EXPECT_EQ(FindCursor(run.console), (CursorPlace{true, 2, 3}));
  }
  {
    TownMapRun run(Synthetic());
    run.Keys(kDown, 2).Key(kRight).Key("C").Key("c");
    ASSERT_FALSE(run.Visit());
    ExpectMapShows(run.console, run.image, facts.first_map);
    EXPECT_EQ(FindCursor(run.console), (CursorPlace{true, 2, 3}));
  }
  {
    // A placement after C goes into the second map.
    TownMapRun run(Synthetic());
    run.Keys(kDown, 4)
        .Key(keys::kSpace)
        .Key(keys::kTab)
        .Key(kRight)
        .Key(kDown)
        .Key("C")
        .Key(keys::kSpace);
    ASSERT_FALSE(run.Visit());
    EXPECT_EQ(FindCursor(run.console), (CursorPlace{false, 2, 2}));
    const std::size_t cell = kSecondMap + 20 + 1;
    if (run.image[cell] != 4) {
      EXPECT_EQ(run.Changes(), (std::vector<std::size_t>{cell}));
    }
    EXPECT_EQ(run.Now()[cell], 4);
  }
}

TEST(TownMapEditor, TabFromTheMapReturnsToTheFirstToolsCellKeepingTheSelection) {
  TownMapRun run(Synthetic());
  run.Keys(kRight, 3).Key(kDown).Key(keys::kSpace);  // Tools (4, 2): tile 28
  run.host.Key(keys::kTab);
  run.Keys(kRight, 5).Key(kDown).Key(keys::kTab);
  ASSERT_FALSE(run.Visit());
  EXPECT_EQ(FindCursor(run.console), (CursorPlace{true, 1, 1}));
  EXPECT_EQ(run.session.selected_tile, 28);
  EXPECT_EQ(ShownBlock(run.console, 260, 125), DecodeTile(run.image, 28));
  EXPECT_TRUE(run.Changes().empty());
}

TEST(TownMapEditor, TheSelectedTileLastsFromOneVisitToTheNext) {
  TownMapRun run(Synthetic());
  run.Keys(kRight, 3).Key(kDown).Key(keys::kSpace).Key(keys::kEsc);  // tile 28
  run.host.Key(keys::kTab).Key(keys::kSpace);
  ASSERT_TRUE(run.Visit());
  // Esc returns to a blank text screen.
  EXPECT_EQ(run.console.mode(), ScreenMode::kText);
  EXPECT_EQ(run.console.foreground(), 7);
  EXPECT_EQ(run.console.background(), 0);
  for (int row = 1; row <= kTextRows; ++row)
    EXPECT_EQ(run.console.RowText(row), std::string(80, ' '));
  EXPECT_TRUE(run.Changes().empty());

  ASSERT_FALSE(run.Visit());
  EXPECT_EQ(ShownBlock(run.console, 260, 125), DecodeTile(run.image, 28));
  EXPECT_EQ(FindCursor(run.console), (CursorPlace{false, 1, 1}));
  EXPECT_EQ(run.Changes(), (std::vector<std::size_t>{kFirstMap}));
  EXPECT_EQ(run.Now()[kFirstMap], 28);
  // The second visit starts again on the first map with blank pages.
  const Bytes now = run.Now();
  ExpectMapShows(run.console, now, Bytes(now.begin() + kFirstMap, now.begin() + kFirstMap + 360));
}

TEST(TownMapEditor, TheSelectedTileLastsAcrossMenuVisitsOfAWholeRun) {
  testing::Scenario s(Synthetic());
  s.host.Key("6");
  for (int i = 0; i < 3; ++i) s.host.Key(kRight);
  s.host.Key(kDown).Key(keys::kSpace).Key(keys::kEsc);  // Tools (4, 2): tile 28
  s.host.Mark("menu").Key("6").Key(keys::kTab).Key(kRight).Key(keys::kSpace);
  EXPECT_EQ(s.Run(), -1);  // the script ends inside the second visit
  EXPECT_EQ(s.host.At("menu").Trimmed(11), "6) Town Map Editor");  // back in the menu, text screen
  EXPECT_EQ(s.host.At("menu").mode, ScreenMode::kText);
  ASSERT_EQ(s.console.mode(), ScreenMode::kCanvas);
  EXPECT_EQ(ShownBlock(s.console, 260, 125), DecodeTile(s.original(), 28));
  EXPECT_EQ(FindCursor(s.console), (CursorPlace{false, 2, 1}));
  EXPECT_EQ(s.Bytes()[kFirstMap + 1], 28);
  EXPECT_TRUE(s.UnexpectedChanges({{kFirstMap + 1, kFirstMap + 1}}).empty());
}

TEST(TownMapEditor, MapBytesBeyondTheLoadedTilesShowAPlaceholder) {
  Bytes image = Synthetic();
  image[kFirstMap + 1] = 0x33;
  image[kFirstMap + 2] = 0xFE;
  // Past the block's 48 tiles: its end byte and other data.
  image[kFirstMap + 3] = 48;
  image[kFirstMap + 4] = 49;
  image[kFirstMap + 5] = 50;
  image[kFirstMap + 6] = 47;  // the last tile
  TownMapRun run(image);
  ASSERT_FALSE(run.Visit());
  const Tile placeholder = ShownBlock(run.console, 8, 0);
  for (int cell : {2, 3, 4, 5})
    EXPECT_EQ(ShownBlock(run.console, 8 * cell, 0), placeholder) << cell;
  for (int t = 0; t < 51; ++t)
    EXPECT_NE(placeholder, DecodeTile(image, t)) << "looks like tile " << t;
  int lit = 0;
  for (std::uint8_t p : placeholder) lit += p != 0;
  EXPECT_GT(lit, 8) << "visible";
  EXPECT_EQ(ShownBlock(run.console, 48, 0), DecodeTile(image, 47));
}

// The tile count comes from the compressed block's header where the block is
// one literal run: its length / 16. Any other block is taken as 48 tiles
// after a two-byte header. Tiles past the count are drawn as the placeholder,
// in the Tools window, under "Selected" and on the map.
TEST(TownMapEditor, TheBlockHeaderSaysHowManyTilesThereAre) {
  struct Case {
    const char* what;
    fixture::Layout layout;
    Bytes header;          // written at the block's start
    std::size_t end_byte;  // offset from the block's start of a byte set to 0xFF; 0: none
    std::size_t first;     // offset from the block's start of tile 0
    int count;
  };
  const std::vector<Case> cases{
      {"Gold's block", fixture::Layout::kGold, {0xE2, 0xFF}, 0, 2, 48},
      {"Crystal's block", fixture::Layout::kCrystal, {0xE2, 0xFF}, 0, 2, 48},
      {"a long run of 24 tiles", fixture::Layout::kGold, {0xE1, 0x7F}, 2 + 384, 2, 24},
      {"a short run of one tile", fixture::Layout::kCrystal, {0x0F}, 1 + 16, 1, 1},
      {"a run not followed by the end", fixture::Layout::kGold, {0xE1, 0x7F}, 0, 2, 48},
      {"a repeat command", fixture::Layout::kGold, {0x22}, 0, 2, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fixture::RomFacts& facts = fixture::SyntheticRomFacts(c.layout);
    Bytes image = fixture::BuildSyntheticRom({.layout = c.layout});
    const std::size_t block = facts.town_map_block;
    std::copy(c.header.begin(), c.header.end(), image.begin() + static_cast<std::ptrdiff_t>(block));
    if (c.end_byte != 0) image[block + c.end_byte] = 0xFF;
    // The first map's first cells: the last tile, the first past the count, tile 50.
    const std::size_t map = facts.first_map_offset;
    image[map] = static_cast<std::uint8_t>(c.count - 1);
    image[map + 1] = static_cast<std::uint8_t>(c.count);
    image[map + 2] = 50;
    image[map + 3] = 0xFE;
    TownMapRun run(image);
    run.session.layout = KnownLayout(c.layout == fixture::Layout::kCrystal ? GameVersion::kCrystal
                                                                           : GameVersion::kGold);
    // Select the last tool (tile 43) so that "Selected" shows it.
    run.Keys(kLeft);
    run.Keys(kDown, 7).Key(keys::kSpace);
    ASSERT_FALSE(run.Visit());
    const Tile placeholder = ShownBlock(run.console, 24, 0);
    EXPECT_EQ(ShownBlock(run.console, 8, 0), c.count <= 50 ? placeholder : Tile{});
    EXPECT_EQ(ShownBlock(run.console, 16, 0), placeholder);
    const auto tile = [&](int t) {
      return DecodeTileAt(image, block + c.first + 16 * static_cast<std::size_t>(t));
    };
    EXPECT_TRUE(SameTile(ShownBlock(run.console, 0, 0), tile(c.count - 1)));
    for (int t = 0; t < 44; ++t) {
      const Tile shown = ShownBlock(run.console, 264 + 8 * (t / 9 + 1), 8 + 8 * (t % 9 + 1));
      EXPECT_TRUE(SameTile(shown, t < c.count ? tile(t) : placeholder)) << "Tools tile " << t;
    }
    EXPECT_EQ(ShownBlock(run.console, 260, 125), c.count > 43 ? tile(43) : placeholder)
        << "selected";
    EXPECT_EQ(run.Changes(), std::vector<std::size_t>{});
  }
}

// A map without its end byte (or an image of zeros) shows its own 18 rows;
// the help lines below them stay readable.
TEST(TownMapEditor, AMapWithoutItsEndByteIsDrawnForItsEighteenRows) {
  Bytes image = Synthetic();
  image[kFirstMap + 360] = 0;  // the first map's end byte: now tile 0, and the second map follows
  for (const Bytes& shown : {image, Bytes(2 * 1024 * 1024, 0x00)}) {
    TownMapRun run(shown);
    ASSERT_FALSE(run.Visit());
    ExpectMapShows(run.console, shown,
                   Bytes(shown.begin() + kFirstMap, shown.begin() + kFirstMap + 360));
    ExpectCanvasText(run.console, 20, 1, "Use arrow keys to navigate", 9);
    ExpectCanvasText(run.console, 24, 1, "Press C to change map", 9);
    EXPECT_TRUE(run.Changes().empty());
  }
}

// Images where nothing lies where it should: the editor neither hangs nor
// writes anywhere but the 360 cells of either map.
TEST(TownMapEditor, AwkwardImagesNeitherHangNorWriteOutsideTheMapCells) {
  const Bytes synthetic = Synthetic();
  struct Case {
    const char* name;
    Bytes image;
    bool place;
  };
  const std::vector<Case> cases = {
      {"all 0x00", Bytes(2 * 1024 * 1024, 0x00), true},
      {"all 0xFF", Bytes(2 * 1024 * 1024, 0xFF), true},
      {"cut before the second map's end byte",
       Bytes(synthetic.begin(), synthetic.begin() + kSecondMap + 360), true},
      {"cut before the maps", Bytes(synthetic.begin(), synthetic.begin() + 0x8000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TownMapRun run(c.image);
    const std::string place = c.place ? keys::kSpace : "x";
    run.Keys(kUp).Key(kLeft).Key(keys::kSpace).Key(keys::kTab).Key(place);
    run.Keys(kRight, 30);
    run.Keys(kDown, 30).Key(place).Key("C").Key(place).Key(kLeft).Key(place);
    run.host.Key(keys::kTab).Key(keys::kSpace).Key(keys::kEsc);
    run.host.set_poll_limit(5000);
    ASSERT_TRUE(run.Visit());
    for (std::size_t offset : run.Changes()) {
      const bool first = offset >= kFirstMap && offset < kFirstMap + 360;
      const bool second = offset >= kSecondMap && offset < kSecondMap + 360;
      EXPECT_TRUE(first || second) << std::hex << offset;
    }
    EXPECT_EQ(run.Now().size(), c.image.size());
  }
}

}  // namespace
}  // namespace gsedit
