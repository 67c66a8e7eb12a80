#include "rom/tables.h"

#include <algorithm>

namespace gsedit {
namespace {

// RomFile positions are 1-based.
long long Position(long long offset) { return offset + 1; }

// Height and weight: two 16-bit numbers between the kind text and page 1.
constexpr long long kPokedexMeasureBytes = 4;

int ReadWord(const RomFile& rom, long long offset) {
  const RomBytes bytes = rom.ReadBytes(Position(offset), 2);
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
    names[static_cast<std::size_t>(n)] = rom.ReadBytes(Position(offset), static_cast<int>(present));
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
  for (std::size_t i = 0; i < species.size(); ++i)
    species[i] = rom.ReadByte(Position(layout.starters[i].gift));
  return species;
}

void WriteStarters(RomFile& rom, const RomLayout& layout,
                   const std::array<std::uint8_t, kStarterCount>& species) {
  std::vector<std::pair<long long, std::uint8_t>> changes;
  for (std::size_t i = 0; i < species.size(); ++i)
    changes.emplace_back(layout.starters[i].gift, species[i]);
  WriteChangedBytes(rom, std::move(changes));
}

std::vector<EvosAttacksLists> ReadEvosAttacks(const RomFile& rom, const RomLayout& layout) {
  std::vector<EvosAttacksLists> lists(kPokemonCount + 1);
  const TablePlace& pointers = layout[Table::kEvosAttacksPointers];
  RomReader reader(rom, layout.Offset(Table::kEvosAttacks));
  const int bank = static_cast<int>(pointers.offset / kBankSize);
  for (int n = 1; n <= kPokemonCount; ++n) {
    if (pointers.found) {
      reader.MoveTo(BankedOffset(bank, ReadWord(rom, pointers.offset + 2LL * (n - 1))));
    }
    EvosAttacksLists& pokemon = lists[static_cast<std::size_t>(n)];
    pokemon.evolutions = ReadUntil(reader, kListEnd);
    pokemon.attacks = ReadUntil(reader, kListEnd);
  }
  return lists;
}

long long TownMapTilesOffset(const RomLayout& layout) {
  constexpr long long kBlockHeader = 2;  // 0xE2 0xFF: one run of 768 literal bytes
  return layout.Offset(Table::kTownMapGFX) + kBlockHeader;
}

std::vector<TilePixels> ReadTownMapTiles(const RomFile& rom, const RomLayout& layout, int count) {
  constexpr int kSide = 8;
  const RomBytes bytes =
      rom.ReadBytes(Position(TownMapTilesOffset(layout)), count * kTownMapTileBytes);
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

void WriteChangedBytes(RomFile& rom, std::vector<std::pair<long long, std::uint8_t>> changes) {
  if (changes.empty()) return;
  const auto [first, last] = std::minmax_element(changes.begin(), changes.end());
  const long long start = first->first;
  RomBytes block = rom.ReadBytes(Position(start), static_cast<int>(last->first - start + 1));
  for (const auto& [offset, value] : changes)
    block[static_cast<std::size_t>(offset - start)] = value;
  rom.WriteBytes(Position(start), block);
}

}  // namespace gsedit
