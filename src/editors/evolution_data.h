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
#include "rom/tables.h"

namespace gsedit::evolution {

inline constexpr int kPokemonCount = gsedit::kPokemonCount;
inline constexpr int kNameLength = kPokemonNameLength;
// Item names loaded; items 1 to kItemsOffered are offered for choice.
inline constexpr int kItemNamesLoaded = 191;
inline constexpr int kItemsOffered = 190;
// Entries a row holds at least; a longer list is held whole.
inline constexpr int kRowEntries = 30;
// Slots (three entries each) shown and edited.
inline constexpr int kSlotsShown = 5;

// A trade record's item byte when no item must be held.
inline constexpr int kNoTradeItem = 255;

// The record types of an evolution list; 5 and above are special records.
enum EvolutionType : int { kLevel = 1, kItem = 2, kTrade = 3, kHappy = 4, kFirstSpecial = 5 };

// Times of day of a happiness record.
inline constexpr int kAnyTime = 1;
inline constexpr int kDay = 2;
inline constexpr int kNight = 3;

// The name of a record type 1 to 4; empty for any other value.
std::string TypeName(int type);

// One Pokemon's evolution list: entry e (1-based) is the e-th list byte,
// entries past the list are 0. At least kRowEntries entries.
struct EvolutionRow {
  std::vector<std::uint8_t> entries = std::vector<std::uint8_t>(kRowEntries, 0);

  int Entry(int e) const;
  void SetEntry(int e, int value);
};

// Slot s (1 to kSlotsShown): entries 3s - 2, 3s - 1 and 3s.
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
void LoadEvolutionTable(const RomFile& rom, EvolutionData& data,
                        const RomLayout& layout = KnownLayout(GameVersion::kGold));
void LoadPokemonNames(const RomFile& rom, EvolutionData& data,
                      const RomLayout& layout = KnownLayout(GameVersion::kGold));
void LoadItemNames(const RomFile& rom, EvolutionData& data,
                   const RomLayout& layout = KnownLayout(GameVersion::kGold));
void LoadEvolutionData(const RomFile& rom, EvolutionData& data,
                       const RomLayout& layout = KnownLayout(GameVersion::kGold));

// Writes the evolution bytes that differ from the load back to the places
// they were read from, in one write; a zero in the table is never written (it
// would end the list early). Nothing is written when nothing changed.
void SaveEvolutionTable(RomFile& rom, const EvolutionData& data);

}  // namespace gsedit::evolution
