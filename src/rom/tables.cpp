/*
 * Reads the evolution and attack lists of all Pokemon, measures whether they lie packed one behind
 * another, and writes them back packed. ReadEvosAttacks yields the lists with their offsets,
 * MeasureEvosAttacks checks those offsets against the pointer table, and WriteEvosAttacks needs
 * the area so measured before it lays down new lists and pointers. A write moves the lists, so
 * offsets and area taken before it no longer describe the image and have to be read again.
 */
#include "rom/tables.h"

#include <algorithm>

namespace gsedit {
namespace {

// The address the game's code sees for an offset: bank 0 as it is, a
// switchable bank from 0x4000.
long long BankedAddress(long long offset) {
  // With banks of 0x4000 bytes, offset 0x42753 gives 0x2753 + 0x4000 = 0x6753. The bank number is
  // lost, so such an address means something only together with a known bank.
  return offset < kBankSize ? offset : offset % kBankSize + kBankSize;
}

int ReadWord(const RomFile& rom, long long offset) {
  const RomBytes bytes = rom.ReadAt(offset, 2);
  return bytes[0] | bytes[1] << 8;
}

}  // namespace

std::vector<EvosAttacksLists> ReadEvosAttacks(const RomFile& rom, const RomLayout& layout) {
  std::vector<EvosAttacksLists> lists(kPokemonCount + 1);
  const TablePlace& pointers = layout[Table::kEvosAttacksPointers];
  // Without a pointer table this start is the only anchor: the reader then runs on from one
  // Pokemon's closing zero to the next one's first list.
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
    // The two-byte pointers hold no bank, so a single list outside the table's bank, or a single
    // pointer leading elsewhere, leaves the room at kNoPointerTable.
    if (list / kBankSize != bank ||
        BankedOffset(bank, ReadWord(rom, table + 2LL * (n - 1))) != list)
      return area;
  }
  // From here on `room` holds the verdict for the next test that fails, so an early return needs
  // no assignment of its own.
  area.room = ListsRoom::kNotPacked;
  area.first = lists[1].evolutions.offset;
  area.bank_end = (bank + 1) * kBankSize;
  long long at = area.first;
  for (int n = 1; n <= kPokemonCount; ++n) {
    const EvosAttacksLists& pokemon = lists[static_cast<std::size_t>(n)];
    if (!pokemon.evolutions.ended || !pokemon.attacks.ended || pokemon.evolutions.offset != at)
      return area;
    // The 1 is the closing zero: from 100, an evolution list of 3 bytes puts the attacks at 104,
    // and 8 bytes of attacks put the next Pokemon at 113.
    at += static_cast<long long>(pokemon.evolutions.bytes.size()) + 1;
    if (pokemon.attacks.offset != at) return area;
    at += static_cast<long long>(pokemon.attacks.bytes.size()) + 1;
  }
  area.end = at;
  // The table must lie before the lists or after the bank's room, never in them.
  if (area.first < table_end && table < area.bank_end) return area;
  area.room = ListsRoom::kOtherData;
  // A file that stops short of the bank's end counts as other data, with `free` left at 0.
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
    // Taken before this Pokemon's bytes are appended, so it is the address of its evolution list.
    // The attack list gets no pointer; it starts behind the first zero.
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
  // For kOtherData `free` is 0, so lists may trade bytes among themselves but not grow as a whole.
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
