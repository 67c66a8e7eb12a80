#include "rom/tables/evos_attacks.h"

#include <algorithm>
#include <string>

#include "rom/changed_bytes.h"
#include "rom/rom_reader.h"

namespace gsedit {
namespace {

constexpr int kPointerBytes = 2 * kPokemonCount;  // one address per Pokemon
constexpr std::size_t kComparisonByte = 2;        // of a stat record

constexpr Field kLevelRecord[] = {kEvolutionTypeField, kEvolutionLevelField, kEvolutionTargetField};
constexpr Field kItemRecord[] = {kEvolutionTypeField, kEvolutionItemField, kEvolutionTargetField};
constexpr Field kTradeRecord[] = {kEvolutionTypeField, kEvolutionTradeItemField,
                                  kEvolutionTargetField};
constexpr Field kHappinessRecord[] = {kEvolutionTypeField, kEvolutionTimeField,
                                      kEvolutionTargetField};
constexpr Field kStatRecord[] = {kEvolutionTypeField, kEvolutionLevelField,
                                 kEvolutionComparisonField, kEvolutionTargetField};

OwnedBytes ListRuns(const std::vector<EvosAttacksLists>& lists) {
  OwnedBytes runs;
  for (std::size_t n = 1; n < lists.size(); ++n) {
    runs.push_back(TextBytes(lists[n].evolutions));
    runs.push_back(TextBytes(lists[n].attacks));
  }
  return runs;
}

std::string RecordText(const DiffSide& side, std::span<const std::uint8_t> bytes) {
  const std::optional<EvolutionRecord> record = ParseEvolutionRecord(bytes);
  if (!record) return RawBytes(bytes);
  const std::string target = side.PokemonName(record->target);
  const int parameter = record->parameter;
  switch (record->type) {
    case kEvolveLevel:
      return "level " + std::to_string(parameter) + " " + target;
    case kEvolveItem:
      return "item " + side.ItemName(parameter) + " " + target;
    case kEvolveTrade:
      if (parameter == kNoTradeItem) return "trade " + target;
      return "trade holding " + side.ItemName(parameter) + " " + target;
    case kEvolveHappiness: {
      const std::string_view time = ValueNameOf(kEvolutionTimeField, parameter);
      if (time.empty()) return RawBytes(bytes);
      return "happiness" + (parameter == kAnyTime ? "" : " " + std::string(time)) + " " + target;
    }
    default: {
      const std::string_view comparison =
          ValueNameOf(kEvolutionComparisonField, record->comparison);
      if (comparison.empty()) return RawBytes(bytes);
      return "level " + std::to_string(parameter) + " " + std::string(comparison) + " " + target;
    }
  }
}

std::string PairText(const DiffSide& side, const LearnsetPair& pair) {
  std::string text = std::to_string(pair.level);
  if (pair.attack != 0) text += " " + side.MoveName(pair.attack);
  return text;
}

// The pairs matched by a longest common run of pairs; between two matches
// the removed pairs meet the added ones one by one, so a pair put in or
// taken out is one line and does not shift every later one.
void LevelUpLines(const DiffSide& old_side, const DiffSide& new_side, const std::string& subject,
                  const std::vector<LearnsetPair>& old_pairs,
                  const std::vector<LearnsetPair>& new_pairs, DiffReport& report) {
  const std::size_t m = old_pairs.size();
  const std::size_t n = new_pairs.size();
  // common(i, j): the longest common run of old pairs from i and new from j.
  std::vector<int> table((m + 1) * (n + 1), 0);
  const auto common = [&table, n](std::size_t i, std::size_t j) -> int& {
    return table[i * (n + 1) + j];
  };
  for (std::size_t i = m; i-- > 0;) {
    for (std::size_t j = n; j-- > 0;) {
      common(i, j) = old_pairs[i] == new_pairs[j] ? common(i + 1, j + 1) + 1
                                                  : std::max(common(i + 1, j), common(i, j + 1));
    }
  }
  std::size_t i = 0, j = 0;
  while (i < m || j < n) {
    if (i < m && j < n && old_pairs[i] == new_pairs[j]) {
      ++i;
      ++j;
      continue;
    }
    std::size_t removed_end = i, added_end = j;
    while (removed_end < m || added_end < n) {
      if (removed_end < m && added_end < n && old_pairs[removed_end] == new_pairs[added_end] &&
          common(removed_end, added_end) == common(i, j)) {
        break;
      }
      if (added_end < n && (removed_end == m || common(removed_end, added_end + 1) >=
                                                    common(removed_end + 1, added_end))) {
        ++added_end;
      } else {
        ++removed_end;
      }
    }
    for (; i < removed_end || j < added_end;) {
      const bool from_old = i < removed_end;
      const bool to_new = j < added_end;
      report.Line(subject + " level-up " + std::to_string((to_new ? j : i) + 1) + ": " +
                  (from_old ? PairText(old_side, old_pairs[i]) : "(none)") + " -> " +
                  (to_new ? PairText(new_side, new_pairs[j]) : "(none)"));
      if (from_old) ++i;
      if (to_new) ++j;
    }
  }
}

}  // namespace

std::span<const Field> EvolutionRecordFields(int type) {
  switch (type) {
    case kEvolveLevel:
      return kLevelRecord;
    case kEvolveItem:
      return kItemRecord;
    case kEvolveTrade:
      return kTradeRecord;
    case kEvolveHappiness:
      return kHappinessRecord;
    case kEvolveStat:
      return kStatRecord;
    default:
      return {};
  }
}

int EvolutionRecordLength(int type) { return static_cast<int>(EvolutionRecordFields(type).size()); }

std::vector<RomBytes> SplitEvolutionRecords(std::span<const std::uint8_t> list) {
  std::vector<RomBytes> records;
  std::size_t i = 0;
  while (i < list.size()) {
    const auto known = static_cast<std::size_t>(EvolutionRecordLength(list[i]));
    const std::size_t length = std::min(known == 0 ? list.size() : known, list.size() - i);
    records.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(i),
                         list.begin() + static_cast<std::ptrdiff_t>(i + length));
    i += length;
  }
  return records;
}

std::optional<EvolutionRecord> ParseEvolutionRecord(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  const std::size_t length = EvolutionRecordFields(bytes[0]).size();
  if (length == 0 || bytes.size() != length) return std::nullopt;
  EvolutionRecord record{
      .type = bytes[0], .parameter = bytes[kEvolutionParameterByte], .target = bytes.back()};
  if (record.type == kEvolveStat) record.comparison = bytes[kComparisonByte];
  return record;
}

std::vector<LearnsetPair> SplitLearnsetPairs(std::span<const std::uint8_t> list) {
  std::vector<LearnsetPair> pairs;
  for (std::size_t i = 0; i < list.size(); i += 2)
    pairs.push_back({list[i], i + 1 < list.size() ? list[i + 1] : 0});
  return pairs;
}

std::vector<EvosAttacksLists> ReadEvosAttacks(const RomFile& rom, const RomLayout& layout) {
  std::vector<EvosAttacksLists> lists(kPokemonCount + 1);
  const TablePlace& pointers = layout[Table::kEvosAttacksPointers];
  const int bank = static_cast<int>(pointers.offset / kBankSize);
  const auto read = [&lists](RomReader& reader, int n) {
    EvosAttacksLists& pokemon = lists[static_cast<std::size_t>(n)];
    pokemon.evolutions = ReadUntil(reader, kListEnd);
    pokemon.attacks = ReadUntil(reader, kListEnd);
  };
  if (pointers.found) {
    // Each list where its pointer leads, in whatever order, as the game reads them.
    for (int n = 1; n <= kPokemonCount; ++n) {
      const long long list = BankedOffset(bank, rom.WordAt(pointers.offset + 2LL * (n - 1)));
      RomReader reader(rom, list, BankEnd(list));
      read(reader, n);
    }
    return lists;
  }
  const long long first = layout.Offset(Table::kEvosAttacks);
  RomReader reader(rom, first, BankEnd(first));
  for (int n = 1; n <= kPokemonCount; ++n) read(reader, n);
  return lists;
}

EvosAttacksArea MeasureEvosAttacks(const RomFile& rom, const RomLayout& layout,
                                   const std::vector<EvosAttacksLists>& lists) {
  EvosAttacksArea area;
  const long long table = layout.Offset(Table::kEvosAttacksPointers);
  if (table < 0 || lists.size() != kPokemonCount + 1) return area;
  const long long table_end = table + kPointerBytes;
  const int bank = static_cast<int>(table / kBankSize);
  for (int n = 1; n <= kPokemonCount; ++n) {
    const long long list = lists[static_cast<std::size_t>(n)].evolutions.offset;
    if (list / kBankSize != bank || BankedOffset(bank, rom.WordAt(table + 2LL * (n - 1))) != list)
      return area;
  }
  area.room = ListsRoom::kNotPacked;
  area.first = lists[1].evolutions.offset;
  area.bank_end = (bank + 1) * kBankSize;
  long long at = area.first;
  for (int n = 1; n <= kPokemonCount; ++n) {
    const EvosAttacksLists& pokemon = lists[static_cast<std::size_t>(n)];
    if (pokemon.evolutions.offset != at) return area;
    // A list read up to its bank's (or the file's) end.
    if (!pokemon.evolutions.ended || !pokemon.attacks.ended) {
      area.room = ListsRoom::kNotEnded;
      return area;
    }
    at += static_cast<long long>(pokemon.evolutions.bytes.size()) + 1;
    if (pokemon.attacks.offset != at) return area;
    at += static_cast<long long>(pokemon.attacks.bytes.size()) + 1;
  }
  area.end = at;
  // The table must lie before the lists or after the bank's room, never in them.
  if (area.first < table_end && table < area.bank_end) return area;
  area.room = ListsRoom::kOtherData;
  if (rom.size() < area.bank_end) return area;
  const RomBytes after = rom.ReadAt(area.end, static_cast<int>(area.bank_end - area.end));
  if (std::any_of(after.begin(), after.end(), [](std::uint8_t b) { return b != 0; })) return area;
  area.room = ListsRoom::kFree;
  area.free = area.bank_end - area.end;
  return area;
}

bool WriteEvosAttacks(RomFile& rom, const RomLayout& layout, const EvosAttacksArea& area,
                      const std::vector<EvosAttacksLists>& lists) {
  if (area.room != ListsRoom::kFree && area.room != ListsRoom::kOtherData) return false;
  if (lists.size() != kPokemonCount + 1) return false;
  const long long table = layout.Offset(Table::kEvosAttacksPointers);
  RomBytes packed;
  RomBytes pointers;
  for (int n = 1; n <= kPokemonCount; ++n) {
    const long long address = BankedAddress(area.first + static_cast<long long>(packed.size()));
    pointers.push_back(static_cast<std::uint8_t>(address & 0xFF));
    pointers.push_back(static_cast<std::uint8_t>(address >> 8));
    const EvosAttacksLists& pokemon = lists[static_cast<std::size_t>(n)];
    for (const RomBytes* part : {&pokemon.evolutions.bytes, &pokemon.attacks.bytes}) {
      // A zero inside a list would end it early for the game.
      if (std::find(part->begin(), part->end(), kListEnd) != part->end()) return false;
      packed.insert(packed.end(), part->begin(), part->end());
      packed.push_back(kListEnd);
    }
  }
  const long long limit = area.end + area.free;
  if (area.first + static_cast<long long>(packed.size()) > limit) return false;
  // The bytes the lists took before and no longer take become free space.
  if (area.first + static_cast<long long>(packed.size()) < area.end)
    packed.resize(static_cast<std::size_t>(area.end - area.first), kListEnd);

  ByteChanges changes;
  for (std::size_t i = 0; i < pointers.size(); ++i)
    changes.emplace_back(table + static_cast<long long>(i), pointers[i]);
  for (std::size_t i = 0; i < packed.size(); ++i)
    changes.emplace_back(area.first + static_cast<long long>(i), packed[i]);
  WriteChangedBytes(rom, std::move(changes));
  return true;
}

void WriteChangedEvosAttacks(RomFile& rom, const std::vector<EvosAttacksLists>& loaded,
                             const std::vector<EvosAttacksLists>& edited) {
  ByteChanges changes;
  const auto compare = [&changes](const EndedText& was, const RomBytes& now) {
    for (std::size_t i = 0; i < was.bytes.size() && i < now.size(); ++i) {
      if (now[i] != kListEnd && now[i] != was.bytes[i])
        changes.emplace_back(was.offset + static_cast<long long>(i), now[i]);
    }
  };
  for (std::size_t n = 1; n < loaded.size() && n < edited.size(); ++n) {
    compare(loaded[n].evolutions, edited[n].evolutions.bytes);
    compare(loaded[n].attacks, edited[n].attacks.bytes);
  }
  WriteChangedBytes(rom, std::move(changes));
}

OwnedBytes EvosAttacksBytes(const RomFile& rom, const RomLayout& layout) {
  return ListRuns(ReadEvosAttacks(rom, layout));
}

OwnedBytes EvosAttacksPointersBytes(const RomFile&, const RomLayout& layout) {
  const long long table = layout.Offset(Table::kEvosAttacksPointers);
  if (table < 0) return {};
  return {{table, kPointerBytes}};
}

void DiffEvosAttacks(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  const std::vector<EvosAttacksLists> old_lists =
      ReadEvosAttacks(old_side.rom(), old_side.layout());
  const std::vector<EvosAttacksLists> new_lists =
      ReadEvosAttacks(new_side.rom(), new_side.layout());
  report.Claim(ListRuns(old_lists));
  report.Claim(ListRuns(new_lists));
  std::vector<std::string> evolution_lines;
  for (int n = 1; n <= kPokemonCount; ++n) {
    const EvosAttacksLists& old_list = old_lists[static_cast<std::size_t>(n)];
    const EvosAttacksLists& new_list = new_lists[static_cast<std::size_t>(n)];
    const std::string subject = new_side.PokemonName(n);

    LevelUpLines(old_side, new_side, subject, SplitLearnsetPairs(old_list.attacks.bytes),
                 SplitLearnsetPairs(new_list.attacks.bytes), report);

    const std::vector<RomBytes> old_records = SplitEvolutionRecords(old_list.evolutions.bytes);
    const std::vector<RomBytes> new_records = SplitEvolutionRecords(new_list.evolutions.bytes);
    const std::size_t count = std::max(old_records.size(), new_records.size());
    for (std::size_t r = 0; r < count; ++r) {
      const bool in_old = r < old_records.size();
      const bool in_new = r < new_records.size();
      if (in_old && in_new && old_records[r] == new_records[r]) continue;
      evolution_lines.push_back(subject + " evolution " + std::to_string(r + 1) + ": " +
                                (in_old ? RecordText(old_side, old_records[r]) : "(none)") +
                                " -> " +
                                (in_new ? RecordText(new_side, new_records[r]) : "(none)"));
    }
  }
  for (std::string& line : evolution_lines) report.Line(std::move(line));
}

void DiffEvosAttacksPointers(const DiffSide& old_side, const DiffSide& new_side,
                             DiffReport& report) {
  DiffPointerTable("evolution and level-up pointers", Table::kEvosAttacksPointers, old_side,
                   new_side, report);
}

}  // namespace gsedit
