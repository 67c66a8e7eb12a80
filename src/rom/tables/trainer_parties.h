#pragma once
// TrainerGroups: one near pointer per trainer class (66 in Gold and Silver,
// 67 in Crystal), each to that class's parties in bank 0x0E. A party is the
// trainer's name ended by 0x50, a type byte, one to six Pokemon in the
// type's form, then 0xFF:
//   TRAINERTYPE_NORMAL       0  level, species
//   TRAINERTYPE_MOVES        1  level, species, four attacks
//   TRAINERTYPE_ITEM         2  level, species, item
//   TRAINERTYPE_ITEM_MOVES   3  level, species, item, four attacks
// No count is stored: the game finds trainer n of a class by skipping n - 1
// 0xFF bytes from the class's pointer, so no byte inside a party may be
// 0xFF. A class without trainers points where the next class begins. The
// parties are read without a bank switch: they stay in the pointers' bank.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/fields.h"
#include "rom/tables/owned_bytes.h"

namespace gsedit {

inline constexpr int kGoldSilverTrainerClasses = 66;
inline constexpr int kCrystalTrainerClasses = 67;
// The classes of a version (Gold's for an unknown image).
constexpr int TrainerClassCount(GameVersion version) {
  return version == GameVersion::kCrystal ? kCrystalTrainerClasses : kGoldSilverTrainerClasses;
}

inline constexpr std::uint8_t kPartyEnd = 0xFF;  // ends a party; the game counts them
inline constexpr int kLargestParty = 6;
inline constexpr int kPartyAttacks = 4;
inline constexpr int kLongestTrainerName = 10;  // codes the editor lets a name hold

enum PartyType : int {
  kPartyPlain = 0,      // level, species
  kPartyMoves = 1,      // and four attacks
  kPartyItem = 2,       // and an item
  kPartyItemMoves = 3,  // an item, then four attacks
};
constexpr bool PartyHasItem(int type) { return (type & kPartyItem) != 0; }
constexpr bool PartyHasMoves(int type) { return (type & kPartyMoves) != 0; }
// The bytes of one Pokemon of a party of this type.
constexpr int PartyRecordLength(int type) {
  return 2 + (PartyHasItem(type) ? 1 : 0) + (PartyHasMoves(type) ? kPartyAttacks : 0);
}

inline constexpr ValueName kPartyTypeNames[] = {{kPartyPlain, "level, species"},
                                                {kPartyMoves, "attacks"},
                                                {kPartyItem, "item"},
                                                {kPartyItemMoves, "item, attacks"}};
inline constexpr ValueName kNoItemNames[] = {{0, "none"}};
inline constexpr ValueName kNoAttackNames[] = {{0, "-"}};

// No field reaches 0xFF: it would end the party for the game's count.
inline constexpr Field kPartyTypeField{
    .name = "type", .min = kPartyPlain, .max = kPartyItemMoves, .values = kPartyTypeNames};
inline constexpr Field kPartyLevelField{.name = "level", .min = 1, .max = 100};
inline constexpr Field kPartySpeciesField{.name = "species", .min = 1, .max = kPokemonCount};
inline constexpr Field kPartyItemField{
    .name = "item", .min = 0, .max = 254, .values = kNoItemNames};
inline constexpr Field kPartyAttackField{
    .name = "attack", .min = 0, .max = 251, .values = kNoAttackNames};

struct PartyMon {
  int level = 0;
  int species = 0;
  int item = 0;                              // types 2 and 3
  std::array<int, kPartyAttacks> attacks{};  // types 1 and 3
  bool operator==(const PartyMon&) const = default;
};

struct Trainer {
  long long offset = 0;  // the name's first byte
  RomBytes name;         // before its 0x50
  int type = kPartyPlain;
  std::vector<PartyMon> party;
  bool operator==(const Trainer& other) const {
    return name == other.name && type == other.type && party == other.party;
  }
};

// The party's bytes as the game keeps them: name, 0x50, type, Pokemon, 0xFF.
RomBytes PartyBytes(const Trainer& trainer);

struct TrainerClass {
  long long offset = 0;  // where its pointer leads
  std::vector<Trainer> trainers;
};

// Whether the parties can be written again from the first one's place.
enum class PartiesRoom {
  kFree,        // zeros from the last party to the bank's end
  kOtherData,   // other bytes follow the last party: no room beyond it
  kNotLaidOut,  // a class's parties do not end where the next class's begin
  kNoTable,     // the layout has no pointer table
};

struct TrainerParties {
  long long table = -1;  // the class pointers
  std::vector<TrainerClass> classes;
  PartiesRoom room = PartiesRoom::kNoTable;
  long long first = 0;     // the first class's pointer target
  long long end = 0;       // one past the last party's 0xFF
  long long bank_end = 0;  // one past the bank's last byte
  long long free = 0;      // zeros from `end` to the bank's end (kFree), else 0
};

// The classes from the pointer table at `table`, each class's trainers
// parsed from where its pointer leads: up to the next class's pointer (the
// last class up to a 0x00 or the bank's end), stopping at the first party
// that is not well-formed. Nothing unless the pointers lie in the table's
// bank and rise, and every class that has room before the next one holds at
// least one well-formed party.
std::optional<TrainerParties> ParseTrainerGroups(std::span<const std::uint8_t> image,
                                                 long long table, int classes);

// The parties where the layout has them; no classes when it has none.
TrainerParties ReadTrainerParties(const RomFile& rom, const RomLayout& layout, GameVersion version);

// The class names (the names pointers' entry 6), class 1 first; a name past
// the list's end or the file's is empty.
std::vector<RomBytes> ReadTrainerClassNames(const RomFile& rom, const RomLayout& layout, int count);

// The bytes all the classes take, one party after another.
long long PartiesLength(const std::vector<TrainerClass>& classes);

enum class PartiesWrite {
  kDone,        // written (or nothing differed)
  kNoRoom,      // a longer party and no room for it
  kNotLaidOut,  // a party changed length and the parties cannot be moved
  kHoldsEnd,    // a byte inside a party would be 0xFF
};

// Writes the edited classes (the same classes and trainers as `loaded`).
// Where every party keeps its length, only the bytes that differ, in place;
// else every party again from loaded.first, one after another, the class
// pointers to match and 0x00 over the bytes the parties no longer take. One
// write either way; nothing when refused or when nothing differs.
PartiesWrite WriteTrainerParties(RomFile& rom, const TrainerParties& loaded,
                                 const std::vector<TrainerClass>& edited);

// The pointer table and every party with its 0xFF.
OwnedBytes TrainerPartiesBytes(const RomFile& rom, const RomLayout& layout, GameVersion version);

// --diff: "FALKNER 1: PIDGEY level 7 -> 9", "FALKNER 1: 2 -> 3 Pokemon", and
// the class pointers that moved on one line.
void DiffTrainerParties(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
