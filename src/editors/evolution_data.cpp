/*
 * Turns a Pokemon's evolution list, kept as a flat row of bytes, into numbered slots and back. A
 * slot has no fixed place: SlotStart walks the records from the front, and the Slot reader and the
 * three slot setters reach their byte through it. The loaders fill the rows and names and keep the
 * lists as read in data.loaded. HasChanges and SaveEvolutionTable compare the rows with that copy,
 * so editing must leave it alone.
 */
#include "editors/evolution_data.h"

#include <algorithm>

#include "text/name_display.h"

namespace gsedit::evolution {
namespace {

// The entry where slot s's record starts: each record before it takes its
// type's length. The list's end, and a record of a type the game does not
// know, end the walk.
int SlotStart(const EvolutionRow& row, int slot) {
  // If the two records ahead take three bytes each, slot 3 starts at 1 + 3 + 3 = 7.
  int at = 1;
  for (int s = 1; s < slot; ++s) {
    const int length = EvolutionRecordLength(row.Entry(at));
    // Stopping here gives the later slots this same entry, so on a list that has ended they read
    // its 0 as their type.
    if (length == 0) break;
    at += length;
  }
  return at;
}

// The entry of the slot's target, its record's last byte; 0 for a type the
// game does not know.
int TargetEntry(const EvolutionRow& row, int slot) {
  const int at = SlotStart(row, slot);
  const int length = EvolutionRecordLength(row.Entry(at));
  // A three-byte record starting at entry 4 has its target at 4 + 3 - 1 = 6. The 0 is no real
  // entry: Entry reads it as 0 and SetEntry ignores it.
  return length == 0 ? 0 : at + length - 1;
}

int ParameterEntry(const EvolutionRow& row, int slot) {
  const int at = SlotStart(row, slot);
  return EvolutionRecordLength(row.Entry(at)) == 0 ? 0 : at + kEvolutionParameterByte;
}

}  // namespace

// Takes the editable types as one unbroken run of values; the dialog's arrows step through the
// same run.
bool Editable(int type) { return type >= kFirstEditable && type <= kLastEditable; }

std::string TypeName(int type) {
  if (!Editable(type)) return "";
  return std::string(ValueNameOf(kEvolutionTypeField, type));
}

int EvolutionRow::Entry(int e) const {
  // Checked before the cast, which would turn a negative e into a huge index.
  if (e < 1 || static_cast<std::size_t>(e) > entries.size()) return 0;
  return entries[static_cast<std::size_t>(e - 1)];
}

void EvolutionRow::SetEntry(int e, int value) {
  if (e < 1) return;
  // Entries between the old end and e become 0, which is also how Entry reads places past the end.
  if (static_cast<std::size_t>(e) > entries.size()) entries.resize(static_cast<std::size_t>(e), 0);
  // Only the low byte is kept: 256 would be stored as 0, the value that ends a list.
  entries[static_cast<std::size_t>(e - 1)] = static_cast<std::uint8_t>(value);
}

EvolutionSlot EvolutionData::Slot(int pokemon, int slot) const {
  const EvolutionRow& row = table[static_cast<std::size_t>(pokemon)];
  // Entry 0 reads as 0: a slot without parameter or target.
  return {row.Entry(SlotStart(row, slot)), row.Entry(ParameterEntry(row, slot)),
          row.Entry(TargetEntry(row, slot))};
}

// Set the type before the parameter and target, whose places are worked out from the type stored
// here. A type with another record length also moves where the later slots are looked for.
void EvolutionData::SetSlotType(int pokemon, int slot, int value) {
  EvolutionRow& row = table[static_cast<std::size_t>(pokemon)];
  row.SetEntry(SlotStart(row, slot), value);
}

void EvolutionData::SetSlotParameter(int pokemon, int slot, int value) {
  EvolutionRow& row = table[static_cast<std::size_t>(pokemon)];
  row.SetEntry(ParameterEntry(row, slot), value);
}

// Does nothing while the slot's type is unknown, since TargetEntry then gives entry 0.
void EvolutionData::SetSlotTarget(int pokemon, int slot, int value) {
  EvolutionRow& row = table[static_cast<std::size_t>(pokemon)];
  row.SetEntry(TargetEntry(row, slot), value);
}

const std::string& EvolutionData::PokemonName(int number) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  if (number < 0 || number >= static_cast<int>(pokemon_names.size())) return kNone;
  return pokemon_names[static_cast<std::size_t>(number)];
}

std::string EvolutionData::ItemName(int code) const {
  if (code < 0 || code > kItemNamesLoaded) return "?";
  return item_names[static_cast<std::size_t>(code)];
}

void LoadEvolutionTable(const RomFile& rom, EvolutionData& data, const RomLayout& layout) {
  // Fresh rows drop what an earlier load or edit left past the end of a shorter list.
  for (EvolutionRow& row : data.table) row = EvolutionRow{};
  data.loaded = ReadEvosAttacks(rom, layout);
  for (int n = 1; n <= kPokemonCount; ++n) {
    const RomBytes& bytes = data.loaded[static_cast<std::size_t>(n)].evolutions.bytes;
    std::vector<std::uint8_t>& entries = data.table[static_cast<std::size_t>(n)].entries;
    // A list of 34 bytes widens its row to 34 entries; one of 10 bytes leaves the row at 30, the
    // last 20 of them 0.
    if (entries.size() < bytes.size()) entries.resize(bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), entries.begin());
  }
}

void LoadPokemonNames(const RomFile& rom, EvolutionData& data, const RomLayout& layout) {
  // The loop below appends to the names, so a second load without this would double them.
  for (std::string& name : data.pokemon_names) name.clear();
  const std::vector<RomBytes> records = ReadPokemonNames(rom, layout);
  for (int n = 1; n <= kPokemonCount; ++n) {
    for (std::uint8_t b : records[static_cast<std::size_t>(n)])
      data.pokemon_names[static_cast<std::size_t>(n)] += NameDisplayForm(b);
  }
}

void LoadItemNames(const RomFile& rom, EvolutionData& data, const RomLayout& layout) {
  for (std::string& name : data.item_names) name.clear();
  // A name the file ends inside of, without its 0x50, is not taken.
  const std::vector<EndedText> names = ReadItemNames(rom, layout, kItemNamesLoaded);
  for (int i = 1; i <= kItemNamesLoaded; ++i) {
    // Item codes count from 1 but the names read count from 0, so item 1 is names[0].
    const EndedText& text = names[static_cast<std::size_t>(i - 1)];
    // This name and the later ones stay empty, as cleared above.
    if (!text.ended) break;
    std::string name;
    for (std::uint8_t b : text.bytes) name += ItemNameDisplayForm(b);
    data.item_names[static_cast<std::size_t>(i)] = std::move(name);
  }
}

void LoadEvolutionData(const RomFile& rom, EvolutionData& data, const RomLayout& layout) {
  LoadEvolutionTable(rom, data, layout);
  LoadPokemonNames(rom, data, layout);
  LoadItemNames(rom, data, layout);
}

void SaveEvolutionTable(RomFile& rom, const EvolutionData& data) {
  // Starting from the lists as loaded keeps the level-up attacks equal on both sides of the
  // comparison, so only evolution bytes can differ.
  std::vector<EvosAttacksLists> edited = data.loaded;
  for (std::size_t n = 1; n < edited.size() && n < data.table.size(); ++n) {
    RomBytes& bytes = edited[n].evolutions.bytes;
    const std::vector<std::uint8_t>& entries = data.table[n].entries;
    // Copies no more than the list's loaded length: of a 7-byte list's 30 entries only the first 7
    // go along, so a list cannot grow over what follows it.
    std::copy_n(entries.begin(), std::min(bytes.size(), entries.size()), bytes.begin());
  }
  WriteChangedEvosAttacks(rom, data.loaded, edited);
}

// Must keep the same bounds and the same treatment of 0 as the save, or the answer would not match
// what gets written.
bool HasChanges(const EvolutionData& data) {
  for (std::size_t n = 1; n < data.loaded.size() && n < data.table.size(); ++n) {
    const RomBytes& bytes = data.loaded[n].evolutions.bytes;
    const std::vector<std::uint8_t>& entries = data.table[n].entries;
    for (std::size_t i = 0; i < bytes.size() && i < entries.size(); ++i) {
      // As the save: a 0 is never written.
      if (entries[i] != kListEnd && entries[i] != bytes[i]) return true;
    }
  }
  return false;
}

}  // namespace gsedit::evolution
