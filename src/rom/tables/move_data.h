#pragma once
// Moves: the attack data, 251 records of 7 bytes in attack order (attack 1
// first): animation, effect, power, type, accuracy, PP, effect chance.
// Accuracy and effect chance are bytes on a scale of 255 for 100 %; PP fits
// in 6 bits beside the 2 bits of PP Ups, so at most 40. Whether an attack
// is physical or special follows from its type alone.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/fields.h"
#include "rom/tables/move_names.h"
#include "rom/tables/owned_bytes.h"
#include "rom/tables/type_names.h"

namespace gsedit {

inline constexpr int kMoveRecordLength = 7;
inline constexpr int kHighestPP = 40;
inline constexpr int kEffectCount = 157;  // effects 0 to 156

// The bytes of a record, in order.
enum class MoveField { kAnimation, kEffect, kPower, kType, kAccuracy, kPP, kEffectChance };
inline constexpr int kMoveFieldCount = 7;

// The effects' names as the disassembly spells them (without "EFFECT_").
extern const std::array<ValueName, kEffectCount> kEffectNames;

// In MoveField order; the type's names come from the image (TypeNames).
inline constexpr std::array<Field, kMoveFieldCount> kMoveFields{{
    {"animation", 1, 0, 255, {}},
    {"effect", 1, 0, kEffectCount - 1, kEffectNames},
    {"power", 1, 0, 255, {}},
    {"type", 1, 0, kTypeCount - 1, {}},
    {"accuracy", 1, 0, 255, {}},
    {"PP", 1, 1, kHighestPP, {}},
    {"effect chance", 1, 0, 255, {}},
}};

constexpr const Field& MoveFieldOf(MoveField field) {
  return kMoveFields[static_cast<std::size_t>(field)];
}
// Accuracy and effect chance are on the byte scale.
constexpr bool IsPercentField(MoveField field) {
  return field == MoveField::kAccuracy || field == MoveField::kEffectChance;
}

// The byte the disassembly writes for a percent: percent x 255 / 100,
// rounded down (100 % is 255, 85 % 216).
constexpr int ByteOfPercent(int percent) { return percent * 255 / 100; }
// The percent a byte stands for, to the nearest whole one (242: 95 %).
constexpr int PercentOfByte(int byte) { return (byte * 200 + 255) / 510; }

using MoveRecord = std::array<std::uint8_t, kMoveRecordLength>;

constexpr int FieldValue(const MoveRecord& record, MoveField field) {
  return record[static_cast<std::size_t>(field)];
}

// Whether a value is in the field's range.
bool MoveFieldValueFits(MoveField field, int value);

// Attack n's record at [n - 1]; empty where the table is not there.
std::vector<MoveRecord> ReadMoves(const RomFile& rom, const RomLayout& layout);
// The bytes that differ from the image's, in one write. Throws
// std::invalid_argument for a value out of its field's range.
void WriteMoves(RomFile& rom, const RomLayout& layout, std::span<const MoveRecord> records);

OwnedBytes MoveDataBytes(const RomLayout& layout);
// "TACKLE power: 35 -> 40", one line per field that differs.
void DiffMoves(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
