/*
 * Reads the attack table into records of raw bytes, writes back the bytes that changed and tells
 * two images' differences field by field. ReadMoves is the base of both ways: WriteMoves calls it
 * to learn what the image holds now, DiffMoves calls it once for each side. Every field is one
 * byte wide and MoveField follows the record's byte order, so a field's number is also its index
 * in the record. A table that is not there comes back as an empty vector, which WriteMoves refuses
 * and DiffMoves passes over.
 */
#include "rom/tables/move_data.h"

#include <stdexcept>

#include "rom/changed_bytes.h"

namespace gsedit {

// The effects, in the order of the effect byte.
const std::array<ValueName, kEffectCount> kEffectNames{{
    {0, "NORMAL_HIT"},
    {1, "SLEEP"},
    {2, "POISON_HIT"},
    {3, "LEECH_HIT"},
    {4, "BURN_HIT"},
    {5, "FREEZE_HIT"},
    {6, "PARALYZE_HIT"},
    {7, "SELFDESTRUCT"},
    {8, "DREAM_EATER"},
    {9, "MIRROR_MOVE"},
    {10, "ATTACK_UP"},
    {11, "DEFENSE_UP"},
    {12, "SPEED_UP"},
    {13, "SP_ATK_UP"},
    {14, "SP_DEF_UP"},
    {15, "ACCURACY_UP"},
    {16, "EVASION_UP"},
    {17, "ALWAYS_HIT"},
    {18, "ATTACK_DOWN"},
    {19, "DEFENSE_DOWN"},
    {20, "SPEED_DOWN"},
    {21, "SP_ATK_DOWN"},
    {22, "SP_DEF_DOWN"},
    {23, "ACCURACY_DOWN"},
    {24, "EVASION_DOWN"},
    {25, "RESET_STATS"},
    {26, "BIDE"},
    {27, "RAMPAGE"},
    {28, "FORCE_SWITCH"},
    {29, "MULTI_HIT"},
    {30, "CONVERSION"},
    {31, "FLINCH_HIT"},
    {32, "HEAL"},
    {33, "TOXIC"},
    {34, "PAY_DAY"},
    {35, "LIGHT_SCREEN"},
    {36, "TRI_ATTACK"},
    {37, "UNUSED_25"},
    {38, "OHKO"},
    {39, "RAZOR_WIND"},
    {40, "SUPER_FANG"},
    {41, "STATIC_DAMAGE"},
    {42, "TRAP_TARGET"},
    {43, "UNUSED_2B"},
    {44, "DOUBLE_HIT"},
    {45, "JUMP_KICK"},
    {46, "MIST"},
    {47, "FOCUS_ENERGY"},
    {48, "RECOIL_HIT"},
    {49, "CONFUSE"},
    {50, "ATTACK_UP_2"},
    {51, "DEFENSE_UP_2"},
    {52, "SPEED_UP_2"},
    {53, "SP_ATK_UP_2"},
    {54, "SP_DEF_UP_2"},
    {55, "ACCURACY_UP_2"},
    {56, "EVASION_UP_2"},
    {57, "TRANSFORM"},
    {58, "ATTACK_DOWN_2"},
    {59, "DEFENSE_DOWN_2"},
    {60, "SPEED_DOWN_2"},
    {61, "SP_ATK_DOWN_2"},
    {62, "SP_DEF_DOWN_2"},
    {63, "ACCURACY_DOWN_2"},
    {64, "EVASION_DOWN_2"},
    {65, "REFLECT"},
    {66, "POISON"},
    {67, "PARALYZE"},
    {68, "ATTACK_DOWN_HIT"},
    {69, "DEFENSE_DOWN_HIT"},
    {70, "SPEED_DOWN_HIT"},
    {71, "SP_ATK_DOWN_HIT"},
    {72, "SP_DEF_DOWN_HIT"},
    {73, "ACCURACY_DOWN_HIT"},
    {74, "EVASION_DOWN_HIT"},
    {75, "SKY_ATTACK"},
    {76, "CONFUSE_HIT"},
    {77, "POISON_MULTI_HIT"},
    {78, "UNUSED_4E"},
    {79, "SUBSTITUTE"},
    {80, "HYPER_BEAM"},
    {81, "RAGE"},
    {82, "MIMIC"},
    {83, "METRONOME"},
    {84, "LEECH_SEED"},
    {85, "SPLASH"},
    {86, "DISABLE"},
    {87, "LEVEL_DAMAGE"},
    {88, "PSYWAVE"},
    {89, "COUNTER"},
    {90, "ENCORE"},
    {91, "PAIN_SPLIT"},
    {92, "SNORE"},
    {93, "CONVERSION2"},
    {94, "LOCK_ON"},
    {95, "SKETCH"},
    {96, "DEFROST_OPPONENT"},
    {97, "SLEEP_TALK"},
    {98, "DESTINY_BOND"},
    {99, "REVERSAL"},
    {100, "SPITE"},
    {101, "FALSE_SWIPE"},
    {102, "HEAL_BELL"},
    {103, "PRIORITY_HIT"},
    {104, "TRIPLE_KICK"},
    {105, "THIEF"},
    {106, "MEAN_LOOK"},
    {107, "NIGHTMARE"},
    {108, "FLAME_WHEEL"},
    {109, "CURSE"},
    {110, "UNUSED_6E"},
    {111, "PROTECT"},
    {112, "SPIKES"},
    {113, "FORESIGHT"},
    {114, "PERISH_SONG"},
    {115, "SANDSTORM"},
    {116, "ENDURE"},
    {117, "ROLLOUT"},
    {118, "SWAGGER"},
    {119, "FURY_CUTTER"},
    {120, "ATTRACT"},
    {121, "RETURN"},
    {122, "PRESENT"},
    {123, "FRUSTRATION"},
    {124, "SAFEGUARD"},
    {125, "SACRED_FIRE"},
    {126, "MAGNITUDE"},
    {127, "BATON_PASS"},
    {128, "PURSUIT"},
    {129, "RAPID_SPIN"},
    {130, "UNUSED_82"},
    {131, "UNUSED_83"},
    {132, "MORNING_SUN"},
    {133, "SYNTHESIS"},
    {134, "MOONLIGHT"},
    {135, "HIDDEN_POWER"},
    {136, "RAIN_DANCE"},
    {137, "SUNNY_DAY"},
    {138, "DEFENSE_UP_HIT"},
    {139, "ATTACK_UP_HIT"},
    {140, "ALL_UP_HIT"},
    {141, "FAKE_OUT"},
    {142, "BELLY_DRUM"},
    {143, "PSYCH_UP"},
    {144, "MIRROR_COAT"},
    {145, "SKULL_BASH"},
    {146, "TWISTER"},
    {147, "EARTHQUAKE"},
    {148, "FUTURE_SIGHT"},
    {149, "GUST"},
    {150, "STOMP"},
    {151, "SOLARBEAM"},
    {152, "THUNDER"},
    {153, "TELEPORT"},
    {154, "BEAT_UP"},
    {155, "FLY"},
    {156, "DEFENSE_CURL"},
}};

// Both ends of the range are allowed: PP takes 1 and 40 but not 0 or 41, an effect takes 0 to 156.
bool MoveFieldValueFits(MoveField field, int value) {
  const Field& f = MoveFieldOf(field);
  return value >= f.min && value <= f.max;
}

// The result is either empty or exactly kMoveCount records long, so callers test empty() and then
// index without further checks.
std::vector<MoveRecord> ReadMoves(const RomFile& rom, const RomLayout& layout) {
  const TablePlace& place = layout[Table::kMoves];
  if (!place.available() || place.offset < 0) return {};
  std::vector<MoveRecord> records(kMoveCount);
  for (int n = 0; n < kMoveCount; ++n) {
    for (int b = 0; b < kMoveRecordLength; ++b) {
      // Attack n + 1 starts 7 * n bytes into the table. The accuracy of attack 3 is n = 2, b = 4,
      // so it is read from 18 bytes after the table's start. The 1LL makes the sum a long long, as
      // file offsets are.
      records[static_cast<std::size_t>(n)][static_cast<std::size_t>(b)] =
          static_cast<std::uint8_t>(rom.ByteAt(place.offset + 1LL * kMoveRecordLength * n + b));
    }
  }
  return records;
}

// Works by comparison with the image as it stands at the call, so the records must be the whole
// table in attack order, not just the edited ones.
void WriteMoves(RomFile& rom, const RomLayout& layout, std::span<const MoveRecord> records) {
  const std::vector<MoveRecord> old = ReadMoves(rom, layout);
  if (old.empty() || records.size() != old.size())
    throw std::invalid_argument("the attack data is not there or has another length");
  // Changes are gathered first and written after the loops, so a value that throws halfway leaves
  // the image as it was.
  ByteChanges changes;
  for (std::size_t n = 0; n < records.size(); ++n) {
    for (int f = 0; f < kMoveFieldCount; ++f) {
      const auto b = static_cast<std::size_t>(f);
      // This comes before the range check on purpose: a byte that the image already holds out of
      // range (a PP of 0, say) passes as long as nobody changes it. With the order turned round,
      // such an image could not be written at all.
      if (records[n][b] == old[n][b]) continue;
      if (!MoveFieldValueFits(static_cast<MoveField>(f), records[n][b]))
        throw std::invalid_argument("an attack's value is out of its range");
      changes.emplace_back(
          layout.Offset(Table::kMoves) + static_cast<long long>(kMoveRecordLength * n + b),
          records[n][b]);
    }
  }
  WriteChangedBytes(rom, std::move(changes));
}

// One run covers the whole table, 7 * 251 = 1757 bytes; there is no run when the table has no
// offset.
OwnedBytes MoveDataBytes(const RomLayout& layout) {
  const long long at = layout.Offset(Table::kMoves);
  if (at < 0) return {};
  return {{at, 1LL * kMoveRecordLength * kMoveCount}};
}

namespace {

// A value as a line tells it: a name where the field gives one, a percent
// beside the byte where it is on the byte scale.
std::string Told(MoveField field, int value, const TypeNames& types) {
  // The type's number is left out of the text; its name comes from the image the value was read
  // in, as types can be named differently on the two sides.
  if (field == MoveField::kType) return types.TypeName(value);
  // The byte stays beside the percent because several bytes round to the same percent: 242 and 243
  // both give 95 %, and a change between them would otherwise read as no change.
  if (IsPercentField(field))
    return std::to_string(PercentOfByte(value)) + " % (" + std::to_string(value) + ")";
  // An effect of 3 becomes "3 LEECH_HIT"; where the lookup gives no name, the number stands alone.
  const std::string_view name = ValueNameOf(MoveFieldOf(field), value);
  return std::to_string(value) + (name.empty() ? "" : " " + std::string(name));
}

}  // namespace

void DiffMoves(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  // Both sides are claimed before the early return below, so the table's bytes count as owned even
  // when one side has no records to compare.
  report.Claim(MoveDataBytes(old_side.layout()));
  report.Claim(MoveDataBytes(new_side.layout()));
  const std::vector<MoveRecord> old_records = ReadMoves(old_side.rom(), old_side.layout());
  const std::vector<MoveRecord> new_records = ReadMoves(new_side.rom(), new_side.layout());
  if (old_records.empty() || new_records.empty()) return;
  const TypeNames old_types(old_side);
  const TypeNames new_types(new_side);
  // n is the attack's number, from 1, as MoveName takes it; the records are indexed from 0.
  for (int n = 1; n <= kMoveCount; ++n) {
    const MoveRecord& a = old_records[static_cast<std::size_t>(n - 1)];
    const MoveRecord& b = new_records[static_cast<std::size_t>(n - 1)];
    for (int f = 0; f < kMoveFieldCount; ++f) {
      const auto field = static_cast<MoveField>(f);
      // Raw bytes are compared, not their told forms: a type that was only renamed gives no line
      // here.
      if (FieldValue(a, field) == FieldValue(b, field)) continue;
      // The attack goes by its name in the new image, even if the old one calls it something else.
      report.Line(new_side.MoveName(n) + " " + std::string(MoveFieldOf(field).name) + ": " +
                  Told(field, FieldValue(a, field), old_types) + " -> " +
                  Told(field, FieldValue(b, field), new_types));
    }
  }
}

}  // namespace gsedit
