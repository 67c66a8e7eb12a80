/*
 * Reads, checks, edits and compares the lists of wild encounters. WalkList is the one parser: it
 * accepts a list only as a whole, and ReadWildList, WildListEnd and, through the latter,
 * WildListBytes build on it. A WildRecord carries its own offset and raw bytes, so
 * WriteChangedWildLists can compare the loaded and edited copies and write back just the differing
 * bytes. DiffWildMons pairs the records of two sides by position in the list, not by map.
 */
#include "rom/tables/wild_mons.h"

#include <algorithm>
#include <utility>

#include "rom/changed_bytes.h"
#include "rom/tables/map_names.h"

namespace gsedit {
namespace {

constexpr int kHighestMapByte = 0xFE;  // 0xFF ends the list

// Expects a full record of the given kind. The rates are not tested, since any byte is a valid
// rate.
bool RecordLooksRight(std::span<const std::uint8_t> record, WildKind kind) {
  if (record[0] == 0 || record[1] == 0 || record[1] > kHighestMapByte) return false;
  // Grass pairs start at byte 5 and fill the other 42 bytes with 21 pairs; water pairs start at
  // byte 3 and fill 6 bytes with 3 pairs.
  const int pairs_from = 2 + (kind == WildKind::kGrass ? kGrassTimes : 1);
  for (std::size_t i = static_cast<std::size_t>(pairs_from); i + 1 < record.size(); i += 2) {
    const int level = record[i];
    const int species = record[i + 1];
    if (level < kWildLevelField.min || level > kWildLevelField.max) return false;
    if (species < kWildSpeciesField.min || species > kWildSpeciesField.max) return false;
  }
  return true;
}

// The offsets of a list's records from its place; false where the list is
// not well formed (WildListEnd).
bool WalkList(std::span<const std::uint8_t> image, long long offset, WildKind kind,
              std::vector<long long>& records, long long& end) {
  if (offset < 0) return false;
  const long long size = WildRecordBytes(kind);
  // The walk stops at the end of the bank or of the image, whichever comes first.
  const long long limit = std::min(BankEnd(offset), static_cast<long long>(image.size()));
  for (long long at = offset; at < limit; at += size) {
    // The end mark is tested before the record size because it takes a single byte and may be the
    // last one before the limit. With two water records from offset 100, the mark is at 118 and
    // end becomes 119.
    if (image[static_cast<std::size_t>(at)] == kWildListEnd) {
      end = at + 1;
      return true;
    }
    if (at + size > limit ||
        !RecordLooksRight(image.subspan(static_cast<std::size_t>(at), size), kind))
      return false;
    // Records found before a later failure stay in the vector, so a caller must ignore it when the
    // result is false.
    records.push_back(at);
  }
  // The limit was reached without an end mark.
  return false;
}

std::string SpeciesText(const DiffSide& side, int species) { return side.PokemonName(species); }

std::string SlotText(const DiffSide& side, const WildRecord& record, int t, int slot) {
  return "level " + std::to_string(record.Level(t, slot)) + " " +
         SpeciesText(side, record.Species(t, slot));
}

// "ROUTE_29 day", "ROUTE_29 water", "swarm ROUTE_29 day".
std::string RecordPrefix(Table table, GameVersion version, const WildRecord& record, int t) {
  const bool swarm = table == Table::kSwarmGrassWildMons || table == Table::kSwarmWaterWildMons;
  std::string prefix = (swarm ? "swarm " : "") + MapLabel(version, record.group(), record.map());
  return prefix + " " + (record.kind() == WildKind::kGrass ? kTimeOfDayNames[t] : "water");
}

void DiffRecords(Table table, const DiffSide& old_side, const DiffSide& new_side,
                 const WildRecord& a, const WildRecord& b, DiffReport& report) {
  // Lines about rates and slots name the map as the new side has it, even when the old record
  // belonged to another map.
  const GameVersion version = new_side.version();
  if (a.group() != b.group() || a.map() != b.map()) {
    report.Line(std::string(TableName(table)) + ": " +
                MapLabel(old_side.version(), a.group(), a.map()) + " -> " +
                MapLabel(version, b.group(), b.map()));
  }
  // Both records come from the same table and so have the same kind, which lets b's times and
  // slots index a as well.
  for (int t = 0; t < b.Times(); ++t) {
    const std::string prefix = RecordPrefix(table, version, b, t);
    if (a.Rate(t) != b.Rate(t)) {
      report.Line(prefix + " rate: " + std::to_string(a.Rate(t)) + " -> " +
                  std::to_string(b.Rate(t)));
    }
    for (int s = 0; s < b.Slots(); ++s) {
      // Level and species share one line, so a change to either shows both.
      if (a.Level(t, s) == b.Level(t, s) && a.Species(t, s) == b.Species(t, s)) continue;
      report.Line(prefix + " slot " + std::to_string(s + 1) + ": " + SlotText(old_side, a, t, s) +
                  " -> " + SlotText(new_side, b, t, s));
    }
  }
}

}  // namespace

WildKind WildKindOf(Table table) {
  switch (table) {
    case Table::kJohtoWaterWildMons:
    case Table::kKantoWaterWildMons:
    case Table::kSwarmWaterWildMons:
      return WildKind::kWater;
    default:
      return WildKind::kGrass;
  }
}

int WildRecordBytes(WildKind kind) {
  return kind == WildKind::kGrass ? kGrassRecordBytes : kWaterRecordBytes;
}

std::string WildListTitle(Table table) {
  const std::string kind = WildKindOf(table) == WildKind::kGrass ? "grass" : "water";
  switch (table) {
    case Table::kJohtoGrassWildMons:
    case Table::kJohtoWaterWildMons:
      return "Johto " + kind;
    case Table::kKantoGrassWildMons:
    case Table::kKantoWaterWildMons:
      return "Kanto " + kind;
    default:
      return "swarm " + kind;
  }
}

std::optional<long long> WildListEnd(std::span<const std::uint8_t> image, long long offset,
                                     WildKind kind) {
  std::vector<long long> records;
  long long end = 0;
  if (!WalkList(image, offset, kind, records, end)) return std::nullopt;
  return end;
}

WildList ReadWildList(const RomFile& rom, const RomLayout& layout, Table table) {
  WildList list{.table = table, .records = {}};
  const TablePlace& place = layout[table];
  if (!place.available()) return list;
  const WildKind kind = WildKindOf(table);
  std::vector<long long> offsets;
  long long end = 0;
  // A malformed list reads as empty, not as the records up to the fault.
  if (!WalkList(rom.bytes(), place.offset, kind, offsets, end)) return list;
  for (const long long at : offsets)
    list.records.emplace_back(kind, at, rom.ReadAt(at, WildRecordBytes(kind)));
  return list;
}

// Lists and records are matched by index, so the edited copy must keep the order of the loaded
// one; anything beyond the shorter of the two is ignored.
void WriteChangedWildLists(RomFile& rom, const std::vector<WildList>& loaded,
                           const std::vector<WildList>& edited) {
  ByteChanges changes;
  for (std::size_t l = 0; l < loaded.size() && l < edited.size(); ++l) {
    const auto& before = loaded[l].records;
    const auto& after = edited[l].records;
    for (std::size_t r = 0; r < before.size() && r < after.size(); ++r) {
      const auto& a = before[r].bytes();
      const auto& b = after[r].bytes();
      for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // The position is the record's offset plus the byte's index. A new level for the first day
        // slot of a grass record changes byte 2 + 3 + 2 * 7 = 19 of that record.
        if (a[i] != b[i])
          changes.emplace_back(before[r].offset() + static_cast<long long>(i), b[i]);
      }
    }
  }
  WriteChangedBytes(rom, std::move(changes));
}

long long WildBankFreeSpace(std::span<const std::uint8_t> image) {
  // 0x8000 is one past the last address of a switched bank, so this is the offset just after bank
  // 0x0A.
  const long long bank_end = BankedOffset(kWildBank, 0x8000);
  long long at = std::min(bank_end, static_cast<long long>(image.size()));
  const long long first = BankedOffset(kWildBank, 0x4000);
  // An image that ends at or before the start of the bank has no space to count.
  if (at <= first) return 0;
  while (at > first && image[static_cast<std::size_t>(at - 1)] == 0) --at;
  // The top is worked out again because the loop has moved `at` down to the first byte of the zero
  // run. A bank holding only zeros gives 0x4000.
  return std::min(bank_end, static_cast<long long>(image.size())) - at;
}

OwnedBytes WildListBytes(const RomFile& rom, const RomLayout& layout, Table table) {
  const TablePlace& place = layout[table];
  if (!place.available()) return {};
  const auto end = WildListEnd(rom.bytes(), place.offset, WildKindOf(table));
  if (!end) return {};
  // The length includes the end mark, so a list without records still owns one byte.
  return {{place.offset, *end - place.offset}};
}

void DiffWildMons(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  for (const Table table : kWildTables) {
    report.Claim(WildListBytes(old_side.rom(), old_side.layout(), table));
    report.Claim(WildListBytes(new_side.rom(), new_side.layout(), table));
    const WildList a = ReadWildList(old_side.rom(), old_side.layout(), table);
    const WildList b = ReadWildList(new_side.rom(), new_side.layout(), table);
    // A differing count gets its own line, then the records both sides have are still compared.
    // One inserted near the front shifts the later pairs, which then show as map changes. A list
    // that is absent or malformed counts as 0 records.
    if (a.records.size() != b.records.size()) {
      report.Line(std::string(TableName(table)) + ": " + std::to_string(a.records.size()) + " -> " +
                  std::to_string(b.records.size()) + " records");
    }
    for (std::size_t r = 0; r < a.records.size() && r < b.records.size(); ++r)
      DiffRecords(table, old_side, new_side, a.records[r], b.records[r], report);
  }
}

}  // namespace gsedit
