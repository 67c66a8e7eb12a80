#pragma once
// JohtoGrassWildMons, JohtoWaterWildMons, KantoGrassWildMons,
// KantoWaterWildMons, SwarmGrassWildMons, SwarmWaterWildMons: one record per
// map, each list ended by a record starting 0xFF.
//   grass (47 bytes): map group, map number, the encounter rates of morning,
//     day and night, then seven (level, species) pairs for each of morning,
//     day and night
//   water (9 bytes): map group, map number, one rate, three (level, species)
// A rate is the chance of an encounter per step, rate / 256. The game picks
// the grass slots 30, 30, 20, 10, 5, 4, 1 % of the time, the water slots 60,
// 30, 10 %. Records keep their size: every field is changed in place.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/fields.h"
#include "rom/tables/owned_bytes.h"

namespace gsedit {

inline constexpr std::uint8_t kWildListEnd = 0xFF;  // a record starting with it ends a list
inline constexpr int kWildBank = 0x0A;              // the lists' and their code's bank

inline constexpr int kGrassRecordBytes = 47;
inline constexpr int kWaterRecordBytes = 9;
inline constexpr int kGrassTimes = 3;  // morning, day, night
inline constexpr int kGrassSlots = 7;
inline constexpr int kWaterSlots = 3;
inline constexpr std::array<int, kGrassSlots> kGrassSlotChances{30, 30, 20, 10, 5, 4, 1};  // %
inline constexpr std::array<int, kWaterSlots> kWaterSlotChances{60, 30, 10};               // %
inline constexpr std::array<const char*, kGrassTimes> kTimeOfDayNames{"morning", "day", "night"};

// The records' fields, one byte each.
inline constexpr Field kWildRateField{.name = "rate", .min = 0, .max = 255};  // per step: /256
inline constexpr Field kWildLevelField{.name = "level", .min = 1, .max = 100};
inline constexpr Field kWildSpeciesField{.name = "species", .min = 1, .max = kPokemonCount};

enum class WildKind { kGrass, kWater };

// The six lists, in the order of their rows.
inline constexpr std::array<Table, 6> kWildTables{
    Table::kJohtoGrassWildMons, Table::kJohtoWaterWildMons, Table::kKantoGrassWildMons,
    Table::kKantoWaterWildMons, Table::kSwarmGrassWildMons, Table::kSwarmWaterWildMons};

WildKind WildKindOf(Table table);
int WildRecordBytes(WildKind kind);
// "Johto grass", "swarm water".
std::string WildListTitle(Table table);

// One past a list's closing 0xFF where the list from `offset` is well formed:
// records inside the bank of `offset`, each of map group and number 1-254,
// levels 1-100 and species 1-251; nothing otherwise.
std::optional<long long> WildListEnd(std::span<const std::uint8_t> image, long long offset,
                                     WildKind kind);

// One record, its bytes as read.
class WildRecord {
 public:
  WildRecord(WildKind kind, long long offset, std::vector<std::uint8_t> bytes)
      : kind_(kind), offset_(offset), bytes_(std::move(bytes)) {}

  WildKind kind() const { return kind_; }
  long long offset() const { return offset_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  int group() const { return bytes_[0]; }
  int map() const { return bytes_[1]; }
  int Rates() const { return kind_ == WildKind::kGrass ? kGrassTimes : 1; }
  int Times() const { return Rates(); }
  int Slots() const { return kind_ == WildKind::kGrass ? kGrassSlots : kWaterSlots; }
  // Rate of time t (0 morning, 1 day, 2 night; water: 0).
  int Rate(int t) const { return bytes_[RateByte(t)]; }
  int Level(int t, int slot) const { return bytes_[SlotByte(t, slot)]; }
  int Species(int t, int slot) const { return bytes_[SlotByte(t, slot) + 1]; }
  void SetRate(int t, int value) { bytes_[RateByte(t)] = static_cast<std::uint8_t>(value); }
  void SetLevel(int t, int slot, int value) {
    bytes_[SlotByte(t, slot)] = static_cast<std::uint8_t>(value);
  }
  void SetSpecies(int t, int slot, int value) {
    bytes_[SlotByte(t, slot) + 1] = static_cast<std::uint8_t>(value);
  }
  // The byte within the record of a field.
  static int RateByte(int t) { return 2 + t; }
  int SlotByte(int t, int slot) const { return 2 + Rates() + 2 * (t * Slots() + slot); }

 private:
  WildKind kind_;
  long long offset_;
  std::vector<std::uint8_t> bytes_;
};

struct WildList {
  Table table = Table::kJohtoGrassWildMons;
  std::vector<WildRecord> records;
};

// The list at its place in the layout; no records where the table is not
// there.
WildList ReadWildList(const RomFile& rom, const RomLayout& layout, Table table);

// Writes the bytes of `edited` that differ from `loaded` (lists read by
// ReadWildList, then changed through the records' setters), in one write.
// Nothing when nothing differs.
void WriteChangedWildLists(RomFile& rom, const std::vector<WildList>& loaded,
                           const std::vector<WildList>& edited);

// The zero bytes that reach the end of bank 0x0A.
long long WildBankFreeSpace(std::span<const std::uint8_t> image);

// The records and the closing 0xFF of a list.
OwnedBytes WildListBytes(const RomFile& rom, const RomLayout& layout, Table table);

// --diff: "ROUTE_29 day slot 1: level 2 PIDGEY -> level 3 SENTRET", "ROUTE_29
// day rate: 10 -> 12", water "ROUTE_29 water slot 1", a swarm's lines with
// "swarm" in front.
void DiffWildMons(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
