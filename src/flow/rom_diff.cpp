#include "flow/rom_diff.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>

#include "console/cp437.h"
#include "console/file_name_display.h"
#include "console/utf8.h"
#include "core/hex.h"
#include "flow/credit_patch.h"
#include "rom/checksum.h"
#include "rom/identify.h"
#include "rom/layout.h"
#include "rom/tables.h"
#include "rom/tables/diff.h"
#include "rom/tables/evos_attacks.h"
#include "text/encode.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kMapColumns = 20;
// Lettering tiles of the copyright screen: Gold and Silver keep 30, Crystal 29.
constexpr int kGoldSilverCopyrightTiles = 30;
constexpr int kCrystalCopyrightTiles = 29;

// Shown game text (code page 437) as UTF-8.
std::string Utf8(std::string_view text) {
  std::string out;
  for (const char byte : text) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  return out;
}

std::string GameName(GameVersion version) {
  if (version == GameVersion::kUnknown) return "unknown";
  return "Pok\u00E9mon " + std::string(GameVersionName(version));
}

// One image, its tables and its names as the game shows them.
struct Side {
  Side(const RomFile& file, GameVersion game) : rom(file), version(game), image(rom.bytes()) {
    layout = LocateLayout(image, version);
    HideItemFill(item_table);
    pokemon_names = ReadPokemonNames(rom, layout);
    item_names = ReadItemNames(rom, layout, kItemNameCount);
    move_names = ReadMoveNames(rom, layout, kMoveCount);
  }

  std::string Text(std::span<const std::uint8_t> bytes) const {
    return Utf8(DecodeText(table, bytes).text);
  }
  std::string PokemonName(int n) const {
    if (n < 1 || n > kPokemonCount) return "Pok\u00E9mon " + std::to_string(n);
    const Bytes& record = pokemon_names[static_cast<std::size_t>(n)];
    const auto end = std::find(record.begin(), record.end(), kTextEnd);
    return Text(std::span(record.begin(), end));
  }
  std::string ItemName(int n) const {
    if (n < 1 || n > kItemNameCount) return "item " + std::to_string(n);
    return Utf8(DecodeText(item_table, item_names[static_cast<std::size_t>(n - 1)].bytes).text);
  }
  std::string MoveName(int n) const {
    if (n < 1 || n > kMoveCount) return "attack " + std::to_string(n);
    return Text(move_names[static_cast<std::size_t>(n - 1)].bytes);
  }
  int Byte(long long offset) const {
    return offset >= 0 && offset < static_cast<long long>(image.size())
               ? image[static_cast<std::size_t>(offset)]
               : 0;
  }

  const RomFile& rom;
  GameVersion version;
  std::span<const std::uint8_t> image;  // the file's bytes, held by rom
  RomLayout layout;
  CodeTable table = BuildCodeToText();
  CodeTable item_table = BuildCodeToText();  // the fill after a shortened name shows nothing
  std::vector<RomBytes> pokemon_names;
  std::vector<EndedText> item_names;
  std::vector<EndedText> move_names;
};

// A Pokedex page cut at its line ends (the code shown as "*").
std::vector<Bytes> PageLines(const CodeTable& table, const Bytes& page) {
  std::vector<Bytes> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= page.size(); ++i) {
    if (i < page.size() && table[page[i]] != "*") continue;
    lines.emplace_back(page.begin() + static_cast<long>(start),
                       page.begin() + static_cast<long>(i));
    start = i + 1;
  }
  return lines;
}

class Differ {
 public:
  Differ(const Side& old_side, const Side& new_side)
      : a_(old_side),
        b_(new_side),
        old_tables_(old_side.rom, old_side.version),
        new_tables_(new_side.rom, new_side.version) {
    claimed_.assign(std::max(a_.image.size(), b_.image.size()), false);
  }

  std::vector<std::string> Run() {
    PokemonNames();
    TextTable("item", a_.item_names, b_.item_names, true);
    TextTable("attack", a_.move_names, b_.move_names, false);
    Pokedex();
    Starters();
    Module(DiffEvosAttacks);
    Pointers("Pok\u00E9dex pointers", Table::kPokedexDataPointerTable);
    Module(DiffEvosAttacksPointers);
    TownMaps();
    Copyright();
    Checksums();
    OtherBytes();
    return std::move(lines_);
  }

 private:
  void Line(std::string text) { lines_.push_back(std::move(text)); }
  void Claim(long long offset, std::size_t count) {
    if (offset < 0) return;
    for (std::size_t i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(offset) + i;
      if (at < claimed_.size()) claimed_[at] = true;
    }
  }
  void Claim(const EndedText& text) {
    Claim(text.offset, text.bytes.size() + (text.ended ? 1 : 0));
  }

  // A table module's lines, and the bytes it holds in either image.
  void Module(void (*diff)(const DiffSide&, const DiffSide&, DiffReport&)) {
    DiffReport report(claimed_.size());
    diff(old_tables_, new_tables_, report);
    for (std::size_t at = 0; at < claimed_.size(); ++at) {
      if (report.Claimed(at)) claimed_[at] = true;
    }
    for (std::string& line : report.TakeLines()) Line(std::move(line));
  }

  void PokemonNames() {
    for (int n = 1; n <= kPokemonCount; ++n) {
      Claim(PokemonNameOffset(a_.layout, n), kPokemonNameLength);
      Claim(PokemonNameOffset(b_.layout, n), kPokemonNameLength);
      const auto i = static_cast<std::size_t>(n);
      if (a_.pokemon_names[i] == b_.pokemon_names[i]) continue;
      Line("Pok\u00E9mon " + std::to_string(n) + " name: " + a_.PokemonName(n) + " -> " +
           b_.PokemonName(n));
    }
  }

  void TextTable(const std::string& what, const std::vector<EndedText>& old_texts,
                 const std::vector<EndedText>& new_texts, bool items) {
    for (std::size_t i = 0; i < old_texts.size() && i < new_texts.size(); ++i) {
      Claim(old_texts[i]);
      Claim(new_texts[i]);
      if (old_texts[i].bytes == new_texts[i].bytes) continue;
      const int n = static_cast<int>(i) + 1;
      Line(what + " " + std::to_string(n) + " name: " + (items ? a_.ItemName(n) : a_.MoveName(n)) +
           " -> " + (items ? b_.ItemName(n) : b_.MoveName(n)));
    }
  }

  void Pokedex() {
    for (int n = 1; n <= kPokemonCount; ++n) {
      const std::optional<PokedexEntryBytes> old_entry = ReadPokedexEntry(a_.rom, a_.layout, n);
      const std::optional<PokedexEntryBytes> new_entry = ReadPokedexEntry(b_.rom, b_.layout, n);
      std::vector<Bytes> old_lines, new_lines;
      auto take = [this](const Side& side, const std::optional<PokedexEntryBytes>& entry,
                         std::vector<Bytes>& lines) {
        if (!entry) return;
        Claim(entry->page1);
        Claim(entry->page2);
        for (const EndedText* page : {&entry->page1, &entry->page2}) {
          for (Bytes& line : PageLines(side.table, page->bytes)) lines.push_back(std::move(line));
        }
      };
      take(a_, old_entry, old_lines);
      take(b_, new_entry, new_lines);
      const std::size_t count = std::max(old_lines.size(), new_lines.size());
      old_lines.resize(count);
      new_lines.resize(count);
      for (std::size_t i = 0; i < count; ++i) {
        if (old_lines[i] == new_lines[i]) continue;
        Line("Pok\u00E9dex " + std::to_string(n) + ", line " + std::to_string(i + 1) + ": " +
             a_.Text(old_lines[i]) + " -> " + b_.Text(new_lines[i]));
      }
    }
  }

  void Starters() {
    for (int s = 0; s < kStarterCount; ++s) {
      const long long old_at = a_.layout.starters[static_cast<std::size_t>(s)].gift;
      const long long new_at = b_.layout.starters[static_cast<std::size_t>(s)].gift;
      if (old_at < 0 || new_at < 0) continue;
      Claim(old_at, 1);
      Claim(new_at, 1);
      const int old_species = a_.Byte(old_at);
      const int new_species = b_.Byte(new_at);
      const std::string starter = "starter " + std::to_string(s + 1);
      if (old_species != new_species) {
        Line(starter + ": " + std::to_string(old_species) + " " + a_.PokemonName(old_species) +
             " -> " + std::to_string(new_species) + " " + b_.PokemonName(new_species));
      }
      // The picture, cry and name bytes of the ball: told only where they do
      // not simply follow its gift.
      const StarterBall& old_ball = a_.layout.starters[static_cast<std::size_t>(s)];
      const StarterBall& new_ball = b_.layout.starters[static_cast<std::size_t>(s)];
      const std::array<std::pair<const char*, long long StarterBall::*>, 3> shown{
          {{"picture", &StarterBall::picture},
           {"cry", &StarterBall::cry},
           {"name", &StarterBall::name}}};
      for (const auto& [what, member] : shown) {
        const long long old_byte_at = old_ball.*member;
        const long long new_byte_at = new_ball.*member;
        if (old_byte_at < 0 || new_byte_at < 0) continue;
        Claim(old_byte_at, 1);
        Claim(new_byte_at, 1);
        const int old_byte = a_.Byte(old_byte_at);
        const int new_byte = b_.Byte(new_byte_at);
        if (old_byte == new_byte || (old_byte == old_species && new_byte == new_species)) continue;
        Line(starter + " " + what + ": " + std::to_string(old_byte) + " -> " +
             std::to_string(new_byte));
      }
    }
  }

  // A pointer table: how many of its 251 addresses changed, on one line.
  void Pointers(const std::string& what, Table table) {
    const long long old_at = a_.layout.Offset(table);
    const long long new_at = b_.layout.Offset(table);
    if (old_at < 0 || new_at < 0) return;
    Claim(old_at, 2 * kPokemonCount);
    Claim(new_at, 2 * kPokemonCount);
    int changed = 0;
    for (int k = 0; k < 2 * kPokemonCount; k += 2) {
      changed += a_.Byte(old_at + k) != b_.Byte(new_at + k) ||
                 a_.Byte(old_at + k + 1) != b_.Byte(new_at + k + 1);
    }
    if (changed > 0) {
      Line(what + ": " + std::to_string(changed) + " of " + std::to_string(kPokemonCount) +
           " addresses");
    }
  }

  void TownMaps() {
    static constexpr std::array<const char*, 2> kMaps = {"Johto", "Kanto"};
    for (int map = 0; map < 2; ++map) {
      const long long old_at = TownMapOffset(a_.layout, map);
      const long long new_at = TownMapOffset(b_.layout, map);
      if (old_at < 0 || new_at < 0) continue;
      // The cells and the 0xFF after them.
      Claim(old_at, kTownMapCells + 1);
      Claim(new_at, kTownMapCells + 1);
      for (int cell = 0; cell < kTownMapCells; ++cell) {
        const int old_tile = a_.Byte(old_at + cell);
        const int new_tile = b_.Byte(new_at + cell);
        if (old_tile == new_tile) continue;
        Line(std::string(kMaps[static_cast<std::size_t>(map)]) + " map (" +
             std::to_string(cell % kMapColumns + 1) + ", " +
             std::to_string(cell / kMapColumns + 1) + "): tile " + std::to_string(old_tile) +
             " -> " + std::to_string(new_tile));
      }
    }
    // The tile block: its head, the tiles, a closing 0xFF.
    const long long old_block = a_.layout.Offset(Table::kTownMapGFX);
    const long long new_block = b_.layout.Offset(Table::kTownMapGFX);
    if (old_block < 0 || new_block < 0) return;
    const TownMapTileRun old_tiles = TownMapTiles(a_.rom, a_.layout);
    const TownMapTileRun new_tiles = TownMapTiles(b_.rom, b_.layout);
    Claim(old_block, old_tiles.offset - old_block + old_tiles.count * kTownMapTileBytes + 1);
    Claim(new_block, new_tiles.offset - new_block + new_tiles.count * kTownMapTileBytes + 1);
    for (int t = 0; t < std::min(old_tiles.count, new_tiles.count); ++t) {
      int changed = 0;
      for (int k = 0; k < kTownMapTileBytes; ++k) {
        const long long at = t * kTownMapTileBytes + k;
        changed += a_.Byte(old_tiles.offset + at) != b_.Byte(new_tiles.offset + at);
      }
      if (changed > 0) {
        Line("town map tile " + std::to_string(t) + ": " + std::to_string(changed) +
             (changed == 1 ? " byte" : " bytes"));
      }
    }
  }

  // Whether the image's lettering tiles from `at` hold the design's patch.
  static bool HoldsCredit(const Side& side, long long at, const CreditDesign& design) {
    for (const PatchByte& write : BuildCreditPatch(design)) {
      if (side.Byte(at + (write.position - 1 - kCreditTilesOffset)) != write.value) return false;
    }
    return true;
  }

  void Copyright() {
    const long long old_at = a_.layout.Offset(Table::kCopyrightGFX);
    const long long new_at = b_.layout.Offset(Table::kCopyrightGFX);
    if (old_at < 0 || new_at < 0) return;
    const int tiles =
        a_.version == GameVersion::kCrystal ? kCrystalCopyrightTiles : kGoldSilverCopyrightTiles;
    const int size = tiles * kTileBytes;
    Claim(old_at, static_cast<std::size_t>(size));
    Claim(new_at, static_cast<std::size_t>(size));
    int changed = 0;
    for (int i = 0; i < size; ++i) changed += a_.Byte(old_at + i) != b_.Byte(new_at + i);
    if (changed == 0) return;
    const CreditDesign& design =
        a_.version == GameVersion::kCrystal ? CrystalCredit() : GsEditCredit();
    std::string line =
        "copyright tiles: " + std::to_string(changed) + (changed == 1 ? " byte" : " bytes");
    if (HoldsCredit(b_, new_at, design)) line += " (the gsedit credit)";
    Line(line);
  }

  void Checksums() {
    const std::span<const std::uint8_t> a = a_.image;
    const std::span<const std::uint8_t> b = b_.image;
    if (a.size() < kHeaderEnd || b.size() < kHeaderEnd) return;
    Claim(kHeaderChecksumOffset, 3);
    if (StoredHeaderChecksum(a) != StoredHeaderChecksum(b)) {
      Line("checksums: header " + Hex(StoredHeaderChecksum(a), 2) + " -> " +
           Hex(StoredHeaderChecksum(b), 2));
    }
    if (StoredGlobalChecksum(a) != StoredGlobalChecksum(b)) {
      Line("checksums: global " + Hex(StoredGlobalChecksum(a), 4) + " -> " +
           Hex(StoredGlobalChecksum(b), 4));
    }
    if (!HasStadiumBlock(a) || !HasStadiumBlock(b)) return;
    Claim(kStadiumCrcOffset, kStadiumBlockSize - kStadiumMagic.size());
    const StadiumBlock old_block = StoredStadiumBlock(a);
    const StadiumBlock new_block = StoredStadiumBlock(b);
    if (old_block.crc != new_block.crc) {
      Line("checksums: Stadium CRC " + Hex(old_block.crc, 4) + " -> " + Hex(new_block.crc, 4));
    }
    for (int h = 0; h < kHalfBankCount; ++h) {
      const auto i = static_cast<std::size_t>(h);
      if (old_block.sums[i] == new_block.sums[i]) continue;
      Line("checksums: Stadium half-bank " + std::to_string(h) + " " + Hex(old_block.sums[i], 4) +
           " -> " + Hex(new_block.sums[i], 4));
    }
  }

  void OtherBytes() {
    const std::span<const std::uint8_t> a = a_.image;
    const std::span<const std::uint8_t> b = b_.image;
    if (a.size() != b.size()) {
      Line("size: " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + " bytes");
    }
    const std::size_t end = claimed_.size();
    const auto differs = [&](std::size_t i) {
      return !claimed_[i] && (i >= a.size() || i >= b.size() || a[i] != b[i]);
    };
    for (std::size_t i = 0; i < end;) {
      if (!differs(i)) {
        ++i;
        continue;
      }
      std::size_t last = i;
      while (last + 1 < end && differs(last + 1)) ++last;
      const std::size_t count = last - i + 1;
      Line("other bytes: " + Hex(i) + (count == 1 ? "" : "-" + Hex(last)) + " (" +
           std::to_string(count) + (count == 1 ? " byte)" : " bytes)"));
      i = last + 1;
    }
  }

  const Side& a_;
  const Side& b_;
  const DiffSide old_tables_;
  const DiffSide new_tables_;
  std::vector<bool> claimed_;
  std::vector<std::string> lines_;
};

GameVersion GameOf(const RomFile& rom) {
  const Bytes header = rom.ReadAt(kTitleOffset, kHeaderLength);
  const GameVersion version = IdentifyImage(header, rom.size()).version;
  if (version == GameVersion::kUnknown) {
    throw DiffTrouble(FileNameForMessage(rom.name()) +
                      ": not an image of Pok\u00E9mon Gold, Silver or Crystal");
  }
  return version;
}

}  // namespace

std::vector<std::string> DiffImages(const RomFile& old_rom, const RomFile& new_rom) {
  const GameVersion old_game = GameOf(old_rom);
  const GameVersion new_game = GameOf(new_rom);
  if (old_game != new_game) {
    throw DiffTrouble("images of different games: " + FileNameForMessage(old_rom.name()) +
                      " holds " + GameName(old_game) + ", " + FileNameForMessage(new_rom.name()) +
                      " " + GameName(new_game));
  }
  const Side old_side(old_rom, old_game);
  const Side new_side(new_rom, new_game);
  return Differ(old_side, new_side).Run();
}

int PrintRomDiff(const std::string& old_name, const std::string& new_name) {
  std::vector<std::string> lines;
  try {
    RomFile old_rom;
    RomFile new_rom;
    old_rom.Open(old_name, RomAccess::kReadOnly);
    new_rom.Open(new_name, RomAccess::kReadOnly);
    lines = DiffImages(old_rom, new_rom);
  } catch (const std::runtime_error& error) {  // RomError, DiffTrouble
    std::fprintf(stderr, "gsedit: %s\n", error.what());
    return kDiffTrouble;
  }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return lines.empty() ? 0 : 1;
}

}  // namespace gsedit
