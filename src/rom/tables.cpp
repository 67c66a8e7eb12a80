#include "rom/tables.h"

#include <algorithm>

namespace gsedit {
namespace {

// The address the game's code sees for an offset: bank 0 as it is, a
// switchable bank from 0x4000.
long long BankedAddress(long long offset) {
  return offset < kBankSize ? offset : offset % kBankSize + kBankSize;
}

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

EvosAttacksArea MeasureEvosAttacks(const RomFile& rom, const RomLayout& layout,
                                   const std::vector<EvosAttacksLists>& lists) {
  EvosAttacksArea area;
  const long long table = layout.Offset(Table::kEvosAttacksPointers);
  if (table < 0 || lists.size() != kPokemonCount + 1) return area;
  const long long table_end = table + 2LL * kPokemonCount;
  const int bank = static_cast<int>(table / kBankSize);
  for (int n = 1; n <= kPokemonCount; ++n) {
    const long long list = lists[static_cast<std::size_t>(n)].evolutions.offset;
    if (list / kBankSize != bank ||
        BankedOffset(bank, ReadWord(rom, table + 2LL * (n - 1))) != list)
      return area;
  }
  area.room = ListsRoom::kNotPacked;
  area.first = lists[1].evolutions.offset;
  area.bank_end = (bank + 1) * kBankSize;
  long long at = area.first;
  for (int n = 1; n <= kPokemonCount; ++n) {
    const EvosAttacksLists& pokemon = lists[static_cast<std::size_t>(n)];
    if (!pokemon.evolutions.ended || !pokemon.attacks.ended || pokemon.evolutions.offset != at)
      return area;
    at += static_cast<long long>(pokemon.evolutions.bytes.size()) + 1;
    if (pokemon.attacks.offset != at) return area;
    at += static_cast<long long>(pokemon.attacks.bytes.size()) + 1;
  }
  area.end = at;
  // The table must lie before the lists or after the bank's room, never in them.
  if (area.first < table_end && table < area.bank_end) return area;
  area.room = ListsRoom::kOtherData;
  if (rom.size() < area.bank_end) return area;
  const RomBytes after = rom.ReadAt(area.end, static_cast<int>(area.bank_end - area.end));
  if (std::any_of(after.begin(), after.end(), [](std::uint8_t b) { return b != 0; })) return area;
  area.room = ListsRoom::kFree;
  area.free = area.bank_end - area.end;
  return area;
}

bool WriteEvosAttacks(RomFile& rom, const RomLayout& layout, const EvosAttacksArea& area,
                      const std::vector<EvosAttacksLists>& lists) {
  if (area.room != ListsRoom::kFree && area.room != ListsRoom::kOtherData) return false;
  if (lists.size() != kPokemonCount + 1) return false;
  const long long table = layout.Offset(Table::kEvosAttacksPointers);
  RomBytes packed;
  RomBytes pointers;
  for (int n = 1; n <= kPokemonCount; ++n) {
    const long long address = BankedAddress(area.first + static_cast<long long>(packed.size()));
    pointers.push_back(static_cast<std::uint8_t>(address & 0xFF));
    pointers.push_back(static_cast<std::uint8_t>(address >> 8));
    const EvosAttacksLists& pokemon = lists[static_cast<std::size_t>(n)];
    for (const RomBytes* part : {&pokemon.evolutions.bytes, &pokemon.attacks.bytes}) {
      // A zero inside a list would end it early for the game.
      if (std::find(part->begin(), part->end(), kListEnd) != part->end()) return false;
      packed.insert(packed.end(), part->begin(), part->end());
      packed.push_back(kListEnd);
    }
  }
  const long long limit = area.end + area.free;
  if (area.first + static_cast<long long>(packed.size()) > limit) return false;
  // The bytes the lists took before and no longer take become free space.
  if (area.first + static_cast<long long>(packed.size()) < area.end)
    packed.resize(static_cast<std::size_t>(area.end - area.first), kListEnd);

  std::vector<std::pair<long long, std::uint8_t>> changes;
  for (std::size_t i = 0; i < pointers.size(); ++i)
    changes.emplace_back(table + static_cast<long long>(i), pointers[i]);
  for (std::size_t i = 0; i < packed.size(); ++i)
    changes.emplace_back(area.first + static_cast<long long>(i), packed[i]);
  WriteChangedBytes(rom, std::move(changes));
  return true;
}

}  // namespace gsedit
