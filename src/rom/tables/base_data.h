#pragma once
// BaseData: one 32-byte record per Pokemon, 1 to 251 in order, in bank 0x14:
//   0      species (the game writes the species over it on load)
//   1-6    HP, attack, defence, speed, special attack, special defence
//   7-8    the two types (a Pokemon of one type has it twice)
//   9      catch rate
//   10     base experience
//   11-12  the two items a wild one may hold (0: none)
//   13     gender ratio (0 all male ... 254 all female, 255 no gender)
//   14     always 100
//   15     egg steps, in 256s
//   16     always 5
//   17     front picture size: tiles wide (high four bits) x tiles high
//   18-21  unused, 0
//   22     growth rate
//   23     the two egg groups, four bits each, the first in the high bits
//   24-31  the TM/HM bits: bit k-1 (the lowest of byte 24 first) is set
//          where the Pokemon learns entry k of the TM/HM list

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/fields.h"
#include "rom/tables/owned_bytes.h"
#include "rom/tables/text_form.h"
#include "rom/tables/tm_hm_list.h"
#include "rom/tables/type_names.h"

namespace gsedit {

inline constexpr int kBaseDataSize = 32;  // bytes of one record
inline constexpr long long kBaseDataBytes = 1LL * kBaseDataSize * kPokemonCount;
using BaseRecord = std::array<std::uint8_t, kBaseDataSize>;

// Where a record keeps what the code reads by byte.
inline constexpr int kBaseSpeciesByte = 0;
inline constexpr int kBasePictureSizeByte = 17;
inline constexpr int kBaseTmHmByte = 24;  // the first of the eight TM/HM bytes
inline constexpr int kBaseTmHmBits = 64;
inline constexpr int kLastType = kTypeCount - 1;  // types 0x00 to 0x1B, some unused
// The front picture sizes the game draws: 5, 6 or 7 tiles square.
inline constexpr std::array<int, 3> kPictureSizes{0x55, 0x66, 0x77};

// How a field's value is shown and changed.
enum class BaseFieldKind {
  kNumber,  // a number in the field's range
  kNamed,   // a number the field names (growth rate, egg group)
  kSteps,   // only the values the field names (gender ratio)
  kType,    // a type, named by the image's type names
  kItem,    // an item, named by the image's item names; 0 none
  kFixed,   // shown, never changed (the species, the bytes the game keeps the same)
};

struct BaseDataField {
  Field field;
  int byte = 0;   // in the record
  int shift = 0;  // the field's lowest bit in its byte
  int bits = 8;   // 4 for an egg group
  BaseFieldKind kind = BaseFieldKind::kNumber;
};

inline constexpr ValueName kGrowthRateNames[] = {
    {0, "medium fast"}, {1, "slightly fast"}, {2, "slightly slow"},
    {3, "medium slow"}, {4, "fast"},          {5, "slow"},
};
inline constexpr ValueName kEggGroupNames[] = {
    {1, "Monster"},    {2, "Water 1"},  {3, "Bug"},        {4, "Flying"},  {5, "Field"},
    {6, "Fairy"},      {7, "Grass"},    {8, "Human-Like"}, {9, "Water 3"}, {10, "Mineral"},
    {11, "Amorphous"}, {12, "Water 2"}, {13, "Ditto"},     {14, "Dragon"}, {15, "Undiscovered"},
};
inline constexpr ValueName kGenderRatioNames[] = {
    {0, "all male"},      {31, "12.5 % female"}, {63, "25 % female"}, {127, "50 % female"},
    {191, "75 % female"}, {254, "all female"},   {255, "no gender"},
};

// Every field of a record but the TM/HM bits, in record order.
inline constexpr BaseDataField kBaseDataFields[] = {
    {{.name = "species", .min = 1, .max = kPokemonCount}, 0, 0, 8, BaseFieldKind::kFixed},
    {{.name = "HP", .min = 1, .max = 255}, 1},
    {{.name = "attack", .min = 1, .max = 255}, 2},
    {{.name = "defence", .min = 1, .max = 255}, 3},
    {{.name = "speed", .min = 1, .max = 255}, 4},
    {{.name = "special attack", .min = 1, .max = 255}, 5},
    {{.name = "special defence", .min = 1, .max = 255}, 6},
    {{.name = "type 1", .min = 0, .max = kLastType}, 7, 0, 8, BaseFieldKind::kType},
    {{.name = "type 2", .min = 0, .max = kLastType}, 8, 0, 8, BaseFieldKind::kType},
    {{.name = "catch rate", .min = 0, .max = 255}, 9},
    {{.name = "base experience", .min = 0, .max = 255}, 10},
    {{.name = "item 1", .min = 0, .max = 255}, 11, 0, 8, BaseFieldKind::kItem},
    {{.name = "item 2", .min = 0, .max = 255}, 12, 0, 8, BaseFieldKind::kItem},
    {{.name = "gender ratio", .min = 0, .max = 255, .values = kGenderRatioNames},
     13,
     0,
     8,
     BaseFieldKind::kSteps},
    {{.name = "byte 14"}, 14, 0, 8, BaseFieldKind::kFixed},
    {{.name = "egg steps", .min = 0, .max = 255}, 15},
    {{.name = "byte 16"}, 16, 0, 8, BaseFieldKind::kFixed},
    {{.name = "picture size"}, kBasePictureSizeByte, 0, 8, BaseFieldKind::kFixed},
    {{.name = "unused", .width = 4, .min = 0, .max = 0}, 18, 0, 8, BaseFieldKind::kFixed},
    {{.name = "growth rate", .min = 0, .max = 5, .values = kGrowthRateNames},
     22,
     0,
     8,
     BaseFieldKind::kNamed},
    {{.name = "egg group 1", .min = 1, .max = 15, .values = kEggGroupNames},
     23,
     4,
     4,
     BaseFieldKind::kNamed},
    {{.name = "egg group 2", .min = 1, .max = 15, .values = kEggGroupNames},
     23,
     0,
     4,
     BaseFieldKind::kNamed},
};

// A field's value in a record (a four-byte field: its first byte).
int BaseFieldValue(const BaseRecord& record, const BaseDataField& field);
// Sets a field that may change to a value inside its range (for kSteps one
// of its named values); false, changing nothing, otherwise.
bool SetBaseFieldValue(BaseRecord& record, const BaseDataField& field, int value);
// The value as a name or number where the field itself says it ("50 %
// female", "medium fast", "20 (5120 steps)", "0x55"); types and items are
// named by the image and come as their numbers here.
std::string BaseFieldText(const BaseDataField& field, const BaseRecord& record);

// Entry k of the TM/HM list (TmHmCount: TM01-50, HM01-07 and Crystal's
// three tutor attacks) is bit k - 1.
bool LearnsTmHm(const BaseRecord& record, int entry);
void SetLearnsTmHm(BaseRecord& record, int entry, bool learns);

// The front picture size byte and the picture's width in tiles (its high
// four bits: 5, 6 or 7 in the games).
inline int PictureSize(const BaseRecord& record) { return record[kBasePictureSizeByte]; }
inline int FrontPictureWidth(const BaseRecord& record) { return PictureSize(record) >> 4; }
// The same for Pokemon n (1 to 251) of the image; 0 where the table is not there.
int FrontPictureWidth(const RomFile& rom, const RomLayout& layout, int n);

// Whether 251 records lie from `offset` inside the image and inside one bank
// and hold either the species numbers 1 to 251 in order, or valid types and
// picture sizes in every record.
bool BaseDataLooksRight(std::span<const std::uint8_t> image, long long offset);

long long BaseDataOffset(const RomLayout& layout, int n);
// The records of Pokemon 1 to 251 (element 0 unused); bytes past the file's
// end read as 0.
std::vector<BaseRecord> ReadBaseData(const RomFile& rom, const RomLayout& layout);
// Writes, in one write, every byte of `edited` that differs from the image
// and that a field may change; the fixed bytes (0, 14, 16, 17, 18-21) and the
// TM/HM bits past the version's entries are never written. Nothing when
// nothing differs.
void WriteChangedBaseData(RomFile& rom, const RomLayout& layout, GameVersion version,
                          const std::vector<BaseRecord>& edited);

// The text form: pokemon N FIELD: VALUE for each field that may change
// (types and items by number and name, gender ratio, growth rate and egg
// groups by name), and pokemon N learns: the TM/HM entries learnt, in list
// order ("TM01 TM06 HM02", "none"). The fixed bytes have no line.
std::unique_ptr<TableText> BaseDataText(const TextSource& source);

OwnedBytes BaseDataBytes(const RomLayout& layout);
// --diff: "PIKACHU speed: 90 -> 100", "PIKACHU type 1: ELECTRIC -> FIRE",
// "PIKACHU learns TM24 DRAGONBREATH: no -> yes".
void DiffBaseData(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
