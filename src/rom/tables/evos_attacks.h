#pragma once
// EvosAttacks and EvosAttacksPointers. For Pokemon 1 to 251 in order, with
// nothing between: the evolution list (records, then 0x00) and the level-up
// list ((level, attack) pairs, then 0x00). A record is its type, its
// parameters and the target:
//   EVOLVE_LEVEL      1, level, target
//   EVOLVE_ITEM       2, item used, target
//   EVOLVE_TRADE      3, item held (0xFF: none), target
//   EVOLVE_HAPPINESS  4, time of day (1 any, 2 day, 3 night), target
//   EVOLVE_STAT       5, level, attack against defence (1 >, 2 <, 3 =), target
// The pointer table holds one address per Pokemon, in the lists' bank; the
// game reads the lists through it only.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/fields.h"
#include "rom/tables/move_names.h"
#include "rom/tables/owned_bytes.h"
#include "rom/tables/text_form.h"

namespace gsedit {

inline constexpr std::uint8_t kListEnd = 0x00;  // ends an evolution or level-up list

// ---- Evolution records.

enum EvolutionType : int {
  kEvolveLevel = 1,
  kEvolveItem = 2,
  kEvolveTrade = 3,
  kEvolveHappiness = 4,
  kEvolveStat = 5,
};

inline constexpr int kNoTradeItem = 0xFF;  // a trade record's item when none must be held
// Times of day of a happiness record.
inline constexpr int kAnyTime = 1;
inline constexpr int kDay = 2;
inline constexpr int kNight = 3;
// A stat record's comparison of attack against defence.
inline constexpr int kAttackAboveDefence = 1;
inline constexpr int kAttackBelowDefence = 2;
inline constexpr int kAttackEqualsDefence = 3;

inline constexpr ValueName kEvolutionTypeNames[] = {
    {kEvolveLevel, "Level"},     {kEvolveItem, "Item"},  {kEvolveTrade, "Trade"},
    {kEvolveHappiness, "Happy"}, {kEvolveStat, "Stats"},
};
inline constexpr ValueName kTradeItemNames[] = {{kNoTradeItem, "none"}};
inline constexpr ValueName kTimeNames[] = {
    {kAnyTime, "at any time"}, {kDay, "by day"}, {kNight, "at night"}};
inline constexpr ValueName kComparisonNames[] = {{kAttackAboveDefence, "attack > defence"},
                                                 {kAttackBelowDefence, "attack < defence"},
                                                 {kAttackEqualsDefence, "attack = defence"}};

// The records' fields, one byte each.
inline constexpr Field kEvolutionTypeField{
    .name = "type", .min = kEvolveLevel, .max = kEvolveStat, .values = kEvolutionTypeNames};
inline constexpr Field kEvolutionLevelField{.name = "level", .min = 1, .max = 100};
inline constexpr Field kEvolutionItemField{
    .name = "item", .min = 1, .max = 255, .refers = Refers::kItem};
inline constexpr Field kEvolutionTradeItemField{
    .name = "held item", .min = 1, .max = 255, .values = kTradeItemNames, .refers = Refers::kItem};
inline constexpr Field kEvolutionTimeField{
    .name = "time of day", .min = kAnyTime, .max = kNight, .values = kTimeNames};
inline constexpr Field kEvolutionComparisonField{.name = "comparison",
                                                 .min = kAttackAboveDefence,
                                                 .max = kAttackEqualsDefence,
                                                 .values = kComparisonNames};
inline constexpr Field kEvolutionTargetField{
    .name = "target", .min = 1, .max = kPokemonCount, .refers = Refers::kPokemon};

// A record's fields byte by byte, its type first and its target last; empty
// for a type the game does not know. The one place that says how long each
// type's record is.
std::span<const Field> EvolutionRecordFields(int type);
// The bytes of a record of this type; 0 for a type the game does not know,
// whose record takes the rest of its list.
int EvolutionRecordLength(int type);
// Where a record's parameter lies (the level, item, time of day); its target
// is its last byte.
inline constexpr int kEvolutionParameterByte = 1;

struct EvolutionRecord {
  int type = 0;
  int parameter = 0;   // level, item used, item held or time of day
  int comparison = 0;  // kEvolveStat only
  int target = 0;
  bool operator==(const EvolutionRecord&) const = default;
};

// A list's records, each as its bytes: a record of an unknown type, and one
// the list ends inside, hold the rest of the list.
std::vector<RomBytes> SplitEvolutionRecords(std::span<const std::uint8_t> list);
// The record the bytes hold: nothing unless they are one whole record of a
// known type.
std::optional<EvolutionRecord> ParseEvolutionRecord(std::span<const std::uint8_t> bytes);

// ---- Level-up pairs: a level, then the attack learnt at it.

inline constexpr Field kLearnsetLevelField{.name = "level", .min = 1, .max = 100};
inline constexpr Field kLearnsetAttackField{
    .name = "attack", .min = 1, .max = kMoveCount, .refers = Refers::kMove};

struct LearnsetPair {
  int level = 0;
  int attack = 0;  // 0: the list ends after the level
  bool operator==(const LearnsetPair&) const = default;
};

// A level-up list as its pairs; an odd last byte is a level without attack.
std::vector<LearnsetPair> SplitLearnsetPairs(std::span<const std::uint8_t> list);

// ---- The lists in the image.

struct EvosAttacksLists {
  EndedText evolutions;  // the records before the list's 0x00
  EndedText attacks;     // (level, attack) pairs before the 0x00
};

// The lists of Pokemon 1 to 251 (element 0 empty): each where its pointer
// leads where the table was located (in whatever order), else walked from
// Pokemon 1's list; each list ended by 0x00. A list the file or its bank ends
// inside holds what there is up to that end (never past it); later walked
// ones are empty.
std::vector<EvosAttacksLists> ReadEvosAttacks(const RomFile& rom, const RomLayout& layout);

// Whether the lists can be packed again, and the room after them.
enum class ListsRoom {
  kFree,            // zeros from the last list's end to the bank's end
  kOtherData,       // other bytes lie between the last list and the bank's end
  kNotPacked,       // the lists do not follow one another in species order
  kNotEnded,        // a list runs to the end of its bank (or of the file) without its 0x00
  kNoPointerTable,  // no pointer table leads to the lists as read
};

struct EvosAttacksArea {
  ListsRoom room = ListsRoom::kNoPointerTable;
  long long first = 0;     // Pokemon 1's evolution list
  long long end = 0;       // one past Pokemon 251's closing 0x00
  long long bank_end = 0;  // one past the last byte of the lists' bank
  long long free = 0;      // bank_end - end for kFree, else 0
};

// Where the lists read by ReadEvosAttacks lie. They can be packed again only
// when the pointer table at the layout's place leads to every one of them,
// each follows the one before in species order, each is ended by its 0x00,
// and all lie in the table's bank after it. Only Insert and Delete need
// that; the lists are edited in place wherever they lie.
EvosAttacksArea MeasureEvosAttacks(const RomFile& rom, const RomLayout& layout,
                                   const std::vector<EvosAttacksLists>& lists);

// Writes the lists of Pokemon 1 to 251 (element 0 unused) one after another
// from area.first, each ended by 0x00, the pointer table to match, and 0x00
// over the bytes up to area.end that they no longer take; in one write.
// False, writing nothing, when the area cannot be packed or the lists do not
// fit before area.end + area.free.
bool WriteEvosAttacks(RomFile& rom, const RomLayout& layout, const EvosAttacksArea& area,
                      const std::vector<EvosAttacksLists>& lists);

// Writes the bytes of `edited` (only its bytes count) that differ from
// `loaded`, each at the place its list was read from, in one write. The
// lists keep their lengths: bytes past a loaded list's end are not written,
// nor is a 0 (it would end the list early). Nothing when nothing differs.
void WriteChangedEvosAttacks(RomFile& rom, const std::vector<EvosAttacksLists>& loaded,
                             const std::vector<EvosAttacksLists>& edited);

// The text form: evolve N count: C, evolve N K: TYPE PARAMETERS -> TARGET
// (Level 16 -> 2 "IVYSAUR"; a record the game cannot read as bytes 0x07 ...),
// learn N count: C, learn N K: level L -> ATTACK (a last level without its
// attack: level L). Lists that keep their lengths change in place; others
// are packed again as Insert and Delete pack them.
std::unique_ptr<TableText> EvosAttacksText(const TextSource& source);

// The bytes the lists hold as read, each with its closing 0x00.
OwnedBytes EvosAttacksBytes(const RomFile& rom, const RomLayout& layout);
// The pointer table's 502 bytes; none when the layout has no place for it.
OwnedBytes EvosAttacksPointersBytes(const RomFile& rom, const RomLayout& layout);

// --diff: the level-up lines of every Pokemon (pairs matched through a
// longest common run), then its evolution lines, record by record.
void DiffEvosAttacks(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);
// --diff: how many of the pointer table's addresses changed, on one line.
void DiffEvosAttacksPointers(const DiffSide& old_side, const DiffSide& new_side,
                             DiffReport& report);

}  // namespace gsedit
