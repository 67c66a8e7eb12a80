#include "rom/tables.h"

#include <algorithm>

namespace gsedit {
namespace {

// Height and weight: two 16-bit numbers between the kind text and page 1.
constexpr long long kPokedexMeasureBytes = 4;

int ReadWord(const RomFile& rom, long long offset) {
  const RomBytes bytes = rom.ReadAt(offset, 2);
  return bytes[0] | bytes[1] << 8;
}

// Reads up to the next byte `end` and passes it.
EndedText ReadUntil(RomReader& reader, std::uint8_t end) {
  EndedText text;
  text.offset = reader.offset();
  while (!reader.AtEnd()) {
    const std::uint8_t byte = reader.Next();
    if (byte == end) {
      text.ended = true;
      break;
    }
    text.bytes.push_back(byte);
  }
  return text;
}

std::optional<PokedexEntryBytes> ReadEntryAt(RomReader& reader) {
  PokedexEntryBytes entry;
  entry.kind = reader.offset();
  if (!ReadEndedText(reader).ended) return std::nullopt;
  reader.MoveTo(reader.offset() + kPokedexMeasureBytes);
  entry.page1 = ReadEndedText(reader);
  if (!entry.page1.ended) return std::nullopt;
  entry.page2 = ReadEndedText(reader);
  if (!entry.page2.ended) return std::nullopt;
  return entry;
}

}  // namespace

EndedText ReadEndedText(RomReader& reader) { return ReadUntil(reader, kTextEnd); }

std::vector<EndedText> ReadEndedTexts(const RomFile& rom, long long offset, int count) {
  std::vector<EndedText> texts;
  texts.reserve(static_cast<std::size_t>(std::max(count, 0)));
  RomReader reader(rom, offset);
  for (int i = 0; i < count; ++i) texts.push_back(ReadEndedText(reader));
  return texts;
}

std::vector<EndedText> ReadItemNames(const RomFile& rom, const RomLayout& layout, int count) {
  return ReadEndedTexts(rom, layout.Offset(Table::kItemNames), count);
}

std::vector<EndedText> ReadMoveNames(const RomFile& rom, const RomLayout& layout, int count) {
  return ReadEndedTexts(rom, layout.Offset(Table::kMoveNames), count);
}

long long PokemonNameOffset(const RomLayout& layout, int n) {
  return layout.Offset(Table::kPokemonNames) + 1LL * kPokemonNameLength * (n - 1);
}

std::vector<RomBytes> ReadPokemonNames(const RomFile& rom, const RomLayout& layout) {
  std::vector<RomBytes> names(kPokemonCount + 1);
  for (int n = 1; n <= kPokemonCount; ++n) {
    const long long offset = PokemonNameOffset(layout, n);
    // Bytes past the end of a short file are not part of any name.
    const long long present = std::clamp(rom.size() - offset, 0LL, 1LL * kPokemonNameLength);
    names[static_cast<std::size_t>(n)] = rom.ReadAt(offset, static_cast<int>(present));
  }
  return names;
}

std::optional<long long> PokedexEntryOffset(const RomFile& rom, const RomLayout& layout, int n) {
  const long long table = layout.Offset(Table::kPokedexDataPointerTable);
  if (table < 0 || n < 1 || n > kPokemonCount) return std::nullopt;
  const int bank = layout.pokedex_banks[static_cast<std::size_t>((n - 1) >> 6)];
  return BankedOffset(bank, ReadWord(rom, table + 2LL * (n - 1)));
}

std::optional<PokedexEntryBytes> ReadPokedexEntry(const RomFile& rom, const RomLayout& layout,
                                                  int n) {
  if (const auto offset = PokedexEntryOffset(rom, layout, n)) {
    RomReader reader(rom, *offset);
    return ReadEntryAt(reader);
  }
  RomReader reader(rom, kPokedexScanStart);
  for (int count = 1;; ++count) {
    std::optional<PokedexEntryBytes> entry = ReadEntryAt(reader);
    if (!entry || count == n) return entry;
    // The byte right after page 2's 0x50 is not examined.
    reader.MoveTo(reader.offset() + 1);
  }
}

std::array<int, kStarterCount> ReadStarters(const RomFile& rom, const RomLayout& layout) {
  std::array<int, kStarterCount> species{};
  for (std::size_t i = 0; i < species.size(); ++i) species[i] = rom.ByteAt(layout.starters[i].gift);
  return species;
}

void WriteStarters(RomFile& rom, const RomLayout& layout,
                   const std::array<std::uint8_t, kStarterCount>& species) {
  // The lab shows, plays and names each ball's Pokemon from bytes of its own:
  // they follow the gift where they named the same species (a hack that set
  // them apart keeps them).
  std::vector<std::pair<long long, std::uint8_t>> changes;
  for (std::size_t i = 0; i < species.size(); ++i) {
    const StarterBall& ball = layout.starters[i];
    const int given = rom.ByteAt(ball.gift);
    for (const long long shown : {ball.picture, ball.cry, ball.name}) {
      if (shown >= 0 && rom.ByteAt(shown) == given) changes.emplace_back(shown, species[i]);
    }
    changes.emplace_back(ball.gift, species[i]);
  }
  WriteChangedBytes(rom, std::move(changes));
}

TownMapTileRun TownMapTiles(const RomFile& rom, const RomLayout& layout) {
  // The games' compressed blocks: a command byte whose top three bits give
  // the command and the low five the length - 1; top bits 111 make a long
  // command, the next three bits the command and ten bits the length - 1.
  // Command 0 copies that many literal bytes; 0xFF ends the block.
  constexpr int kLiteral = 0;
  constexpr std::uint8_t kBlockEnd = 0xFF;
  constexpr long long kKnownHeader = 2;  // 0xE2 0xFF: one run of 768 literal bytes
  const long long block = layout.Offset(Table::kTownMapGFX);
  const RomBytes head = rom.ReadAt(block, 2);
  const bool long_command = (head[0] & 0xE0) == 0xE0;
  const int command = long_command ? (head[0] >> 2) & 7 : head[0] >> 5;
  const int length = long_command ? ((head[0] & 3) << 8 | head[1]) + 1 : (head[0] & 0x1F) + 1;
  const long long first = block + (long_command ? 2 : 1);
  if (head[0] != kBlockEnd && command == kLiteral && first + length < rom.size() &&
      rom.ByteAt(first + length) == kBlockEnd) {
    return {first, length / kTownMapTileBytes};
  }
  return {block + kKnownHeader, kTownMapTileCount};
}

std::vector<TilePixels> ReadTownMapTiles(const RomFile& rom, const RomLayout& layout) {
  constexpr int kSide = 8;
  const auto [first, count] = TownMapTiles(rom, layout);
  const RomBytes bytes = rom.ReadAt(first, count * kTownMapTileBytes);
  std::vector<TilePixels> tiles(static_cast<std::size_t>(count));
  for (std::size_t t = 0; t < tiles.size(); ++t) {
    for (int y = 0; y < kSide; ++y) {
      const std::uint8_t high = bytes[t * kTownMapTileBytes + 2 * y];
      const std::uint8_t low = bytes[t * kTownMapTileBytes + 2 * y + 1];
      for (int x = 0; x < kSide; ++x) {
        const int mask = 0x80 >> x;
        tiles[t][static_cast<std::size_t>(y * kSide + x)] =
            static_cast<std::uint8_t>(((high & mask) ? 2 : 0) + ((low & mask) ? 1 : 0));
      }
    }
  }
  return tiles;
}

long long TownMapOffset(const RomLayout& layout, int map) {
  return layout.Offset(map == 0 ? Table::kJohtoMap : Table::kKantoMap);
}

}  // namespace gsedit
