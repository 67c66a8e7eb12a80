#pragma once
// The evolution editor's data: the evolution lists of the 251 Pokemon, their
// names and the item names, loaded from the ROM on entry and the lists written
// back on exit. Nothing reaches the ROM before the save.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/evos_attacks.h"
#include "rom/tables/item_names.h"
#include "rom/tables/pokemon_names.h"

namespace gsedit::evolution {

inline constexpr int kPokemonCount = gsedit::kPokemonCount;
inline constexpr int kNameLength = kPokemonNameLength;
// Item names loaded; items 1 to kItemsOffered are offered for choice.
inline constexpr int kItemNamesLoaded = 191;
inline constexpr int kItemsOffered = 190;
// Entries a row holds at least; a longer list is held whole.
inline constexpr int kRowEntries = 30;
// Slots (one record each) shown and edited.
inline constexpr int kSlotsShown = 5;

// The record types the change dialog edits; the others are special.
inline constexpr int kFirstEditable = kEvolveLevel;
inline constexpr int kLastEditable = kEvolveHappiness;
bool Editable(int type);

// The name of a record type the dialog edits; empty for any other value.
std::string TypeName(int type);

// One Pokemon's evolution list: entry e (1-based) is the e-th list byte,
// entries past the list are 0. At least kRowEntries entries.
struct EvolutionRow {
  std::vector<std::uint8_t> entries = std::vector<std::uint8_t>(kRowEntries, 0);

  int Entry(int e) const;
  void SetEntry(int e, int value);
};

// Slot s (1 to kSlotsShown): the s-th record of the list, found by the
// lengths of the records before it. A slot whose type the game does not know
// has no parameter or target.
struct EvolutionSlot {
  int type = 0;
  int parameter = 0;
  int target = 0;
};

struct EvolutionData {
  // Rows 1 to kPokemonCount; row 0 is unused.
  std::array<EvolutionRow, kPokemonCount + 1> table{};
  // Texts 0 to 255; 0 and 252 to 255 stay empty.
  std::array<std::string, 256> pokemon_names{};
  // Texts 0 to kItemNamesLoaded; text 0 is empty except while a trade item
  // is chosen.
  std::array<std::string, kItemNamesLoaded + 1> item_names{};
  // The Pokemon on show, 1 to kPokemonCount.
  int current = 1;
  // The lists as LoadEvolutionTable read them.
  std::vector<EvosAttacksLists> loaded;

  EvolutionSlot Slot(int pokemon, int slot) const;
  void SetSlotType(int pokemon, int slot, int value);
  void SetSlotParameter(int pokemon, int slot, int value);
  void SetSlotTarget(int pokemon, int slot, int value);

  // The shown name of Pokemon number 0 to 255.
  const std::string& PokemonName(int number) const;
  // The shown name of item code 0 to 255; a code with no loaded name shows "?".
  std::string ItemName(int code) const;
};

// The three loaders; each stops at the end of the file.
void LoadEvolutionTable(const RomFile& rom, EvolutionData& data, const RomLayout& layout);
void LoadPokemonNames(const RomFile& rom, EvolutionData& data, const RomLayout& layout);
void LoadItemNames(const RomFile& rom, EvolutionData& data, const RomLayout& layout);
void LoadEvolutionData(const RomFile& rom, EvolutionData& data, const RomLayout& layout);

// Writes the evolution bytes that differ from the load back to the places
// they were read from, in one write; a zero in the table is never written (it
// would end the list early). Nothing is written when nothing changed.
void SaveEvolutionTable(RomFile& rom, const EvolutionData& data);
// Whether SaveEvolutionTable would write a byte.
bool HasChanges(const EvolutionData& data);

}  // namespace gsedit::evolution
