/*
 * Reads, measures, compares and rewrites each Pokemon's evolution records and level-up pairs, two
 * zero-ended lists lying back to back. The first half works on bytes: ReadEvosAttacks fetches the
 * lists, MeasureEvosAttacks finds out whether they may change length, and one of two writers puts
 * them back, either byte for byte in place or packed anew with fresh pointers. The second half is
 * the text form: EvosAttacksTable keeps the lists as read beside an edited copy, takes lines into
 * the copy, and on Write checks them and picks the writer by whether a list's byte length changed.
 */
#include "rom/tables/evos_attacks.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "rom/changed_bytes.h"
#include "rom/rom_reader.h"

namespace gsedit {
namespace {

constexpr int kPointerBytes = 2 * kPokemonCount;  // one address per Pokemon
// Must agree with the place of kEvolutionComparisonField in kStatRecord: index 2.
constexpr std::size_t kComparisonByte = 2;        // of a stat record

// The order of the fields is the order of the bytes, and the array's size is the record's length:
// four bytes for the stat record, three for the others. The type comes first and the target last,
// which the parser and the text form rely on.
constexpr Field kLevelRecord[] = {kEvolutionTypeField, kEvolutionLevelField, kEvolutionTargetField};
constexpr Field kItemRecord[] = {kEvolutionTypeField, kEvolutionItemField, kEvolutionTargetField};
constexpr Field kTradeRecord[] = {kEvolutionTypeField, kEvolutionTradeItemField,
                                  kEvolutionTargetField};
constexpr Field kHappinessRecord[] = {kEvolutionTypeField, kEvolutionTimeField,
                                      kEvolutionTargetField};
constexpr Field kStatRecord[] = {kEvolutionTypeField, kEvolutionLevelField,
                                 kEvolutionComparisonField, kEvolutionTargetField};

// Two runs for each Pokemon, end bytes included. Index 0 holds no Pokemon and is passed over.
OwnedBytes ListRuns(const std::vector<EvosAttacksLists>& lists) {
  OwnedBytes runs;
  for (std::size_t n = 1; n < lists.size(); ++n) {
    runs.push_back(TextBytes(lists[n].evolutions));
    runs.push_back(TextBytes(lists[n].attacks));
  }
  return runs;
}

// Words a record for a comparison line. Whatever cannot be named in full, such as an unknown type,
// a cut record or a value without a name, falls back to its raw bytes, so the line still shows
// what is there.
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
    // Only stat records get here: the parser turns down types without fields, and the other four
    // have their own cases.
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
  // A list read from the ROM holds no zero, as zero ends it, so attack 0 can only mean that the
  // list stopped after the level.
  if (pair.attack != 0) text += " " + side.MoveName(pair.attack);
  return text;
}

// The pairs matched by a longest common run of pairs; between two matches
// the removed pairs meet the added ones one by one, so a pair put in or
// taken out is one line and does not shift every later one.
void LevelUpLines(const DiffSide& old_side, const DiffSide& new_side, const std::string& subject,
                  const std::vector<LearnsetPair>& old_pairs,
                  const std::vector<LearnsetPair>& new_pairs, DiffReport& report) {
  // With old pairs A B C and new pairs A X B C the table gives common(0, 0) = 3. The walk below
  // passes A, then at (1, 1) compares common(1, 2) = 2 with common(2, 1) = 1 and steps over X, and
  // finds B matched. One line results: "level-up 2: (none) -> X".
  const std::size_t m = old_pairs.size();
  const std::size_t n = new_pairs.size();
  // common(i, j): the longest common run of old pairs from i and new from j.
  std::vector<int> table((m + 1) * (n + 1), 0);
  const auto common = [&table, n](std::size_t i, std::size_t j) -> int& {
    return table[i * (n + 1) + j];
  };
  // Filled from the back, because each cell needs its neighbours at i + 1 and j + 1. The extra row
  // and column stay 0 and stand for an exhausted list.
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
    // Finds the next match by stepping to the neighbour that keeps the longer common run. On a tie
    // the added side moves first.
    std::size_t removed_end = i, added_end = j;
    while (removed_end < m || added_end < n) {
      if (removed_end < m && added_end < n && old_pairs[removed_end] == new_pairs[added_end] &&
          common(removed_end, added_end) == common(i, j)) {
        break;
      }
      // removed_end == m has to be tested before the comparison, since common(m + 1, ...) lies
      // outside the table.
      if (added_end < n && (removed_end == m || common(removed_end, added_end + 1) >=
                                                    common(removed_end + 1, added_end))) {
        ++added_end;
      } else {
        ++removed_end;
      }
    }
    // Removed and added pairs share lines until one side runs out: two removed and three added
    // give three lines, the last starting from "(none)". A line takes the new list's position, or
    // the old one when nothing was added.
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
    // The empty span is the sign of an unknown type: it makes the length 0, which the splitter,
    // the parser and the text reader each test for.
    default:
      return {};
  }
}

int EvolutionRecordLength(int type) { return static_cast<int>(EvolutionRecordFields(type).size()); }

// Cuts by each record's first byte. The records joined again give the same list, whatever it
// holds, which lets unknown data pass through an edit unchanged.
std::vector<RomBytes> SplitEvolutionRecords(std::span<const std::uint8_t> list) {
  std::vector<RomBytes> records;
  std::size_t i = 0;
  while (i < list.size()) {
    const auto known = static_cast<std::size_t>(EvolutionRecordLength(list[i]));
    // An unknown type has no known length, so it takes the rest of the list as one record. A known
    // type is cut at the list's end: a four-byte type with two bytes left gives a record of two.
    // The length is at least 1, so the loop ends.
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
  // Only a complete record parses; a cut one, or one with bytes too many, is left to the callers'
  // raw form.
  if (length == 0 || bytes.size() != length) return std::nullopt;
  EvolutionRecord record{
      .type = bytes[0], .parameter = bytes[kEvolutionParameterByte], .target = bytes.back()};
  if (record.type == kEvolveStat) record.comparison = bytes[kComparisonByte];
  return record;
}

// The bytes 5, 33, 9 give {5, 33} and {9, 0}: a level at an odd end gets attack 0.
std::vector<LearnsetPair> SplitLearnsetPairs(std::span<const std::uint8_t> list) {
  std::vector<LearnsetPair> pairs;
  for (std::size_t i = 0; i < list.size(); i += 2)
    pairs.push_back({list[i], i + 1 < list.size() ? list[i + 1] : 0});
  return pairs;
}

// The result is indexed by Pokemon number, so entry 0 stays empty. Each list keeps its offset and
// whether its end was met, which MeasureEvosAttacks and the writers need later.
std::vector<EvosAttacksLists> ReadEvosAttacks(const RomFile& rom, const RomLayout& layout) {
  std::vector<EvosAttacksLists> lists(kPokemonCount + 1);
  const TablePlace& pointers = layout[Table::kEvosAttacksPointers];
  // A pointer is two bytes and names no bank, so the lists are looked up in the bank of the
  // pointer table itself.
  const int bank = static_cast<int>(pointers.offset / kBankSize);
  const auto read = [&lists](RomReader& reader, int n) {
    EvosAttacksLists& pokemon = lists[static_cast<std::size_t>(n)];
    // The order matters: the attacks have no pointer of their own and begin right after the
    // evolutions' end byte.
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
  // Without a pointer table the lists are taken one after another from the first, so each one's
  // place depends on the ends of all before it.
  const long long first = layout.Offset(Table::kEvosAttacks);
  RomReader reader(rom, first, BankEnd(first));
  for (int n = 1; n <= kPokemonCount; ++n) read(reader, n);
  return lists;
}

// Works in stages, and a return leaves the last room value reached. First the pointers must lead
// to the lists given, then the lists must lie without gaps in Pokemon order, and last the rest of
// the bank is looked at. Any return before the last stage tells Write which reason to give.
EvosAttacksArea MeasureEvosAttacks(const RomFile& rom, const RomLayout& layout,
                                   const std::vector<EvosAttacksLists>& lists) {
  EvosAttacksArea area;
  const long long table = layout.Offset(Table::kEvosAttacksPointers);
  if (table < 0 || lists.size() != kPokemonCount + 1) return area;
  const long long table_end = table + kPointerBytes;
  const int bank = static_cast<int>(table / kBankSize);
  for (int n = 1; n <= kPokemonCount; ++n) {
    const long long list = lists[static_cast<std::size_t>(n)].evolutions.offset;
    // The lists were read earlier, so their offsets are checked against the pointers this ROM
    // holds now. A list in another bank could not be reached by a two-byte pointer either.
    if (list / kBankSize != bank || BankedOffset(bank, rom.WordAt(table + 2LL * (n - 1))) != list)
      return area;
  }
  area.room = ListsRoom::kNotPacked;
  area.first = lists[1].evolutions.offset;
  area.bank_end = (bank + 1) * kBankSize;
  // at is where the next list must start. Three evolution bytes at offset X put the attacks at X +
  // 4, one more for the end byte. A gap, an overlap or a shared list breaks the chain and leaves
  // kNotPacked.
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
  // Set before the tail is examined, so it stands when the file stops short of the bank's end or a
  // byte after the lists is not zero. One such byte is enough to count the whole tail as taken.
  area.room = ListsRoom::kOtherData;
  if (rom.size() < area.bank_end) return area;
  const RomBytes after = rom.ReadAt(area.end, static_cast<int>(area.bank_end - area.end));
  if (std::any_of(after.begin(), after.end(), [](std::uint8_t b) { return b != 0; })) return area;
  area.room = ListsRoom::kFree;
  area.free = area.bank_end - area.end;
  return area;
}

// Packs all lists from area.first on and points every Pokemon at its new place, since one changed
// length moves all the lists behind it. Everything is built in memory first, so a false return
// leaves the ROM as it was.
bool WriteEvosAttacks(RomFile& rom, const RomLayout& layout, const EvosAttacksArea& area,
                      const std::vector<EvosAttacksLists>& lists) {
  if (area.room != ListsRoom::kFree && area.room != ListsRoom::kOtherData) return false;
  if (lists.size() != kPokemonCount + 1) return false;
  const long long table = layout.Offset(Table::kEvosAttacksPointers);
  RomBytes packed;
  RomBytes pointers;
  for (int n = 1; n <= kPokemonCount; ++n) {
    // Taken before this Pokemon's bytes are appended, so it is the address of its evolutions.
    // Stored low byte first: 0x5A3C becomes 3C 5A.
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
  // With 100 bytes of old lists and 20 free, up to 120 fit. Lists that shrink to 90 are filled
  // back to 100 with zeros, so no remains of old lists are left behind them and the next
  // measurement can count those bytes as free.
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

// Writes over the old bytes only, without touching pointers or end bytes, so it also works for
// lists that are not packed. Edits that change a length belong to WriteEvosAttacks: bytes past the
// shorter of the two versions are not looked at here.
void WriteChangedEvosAttacks(RomFile& rom, const std::vector<EvosAttacksLists>& loaded,
                             const std::vector<EvosAttacksLists>& edited) {
  ByteChanges changes;
  const auto compare = [&changes](const EndedText& was, const RomBytes& now) {
    for (std::size_t i = 0; i < was.bytes.size() && i < now.size(); ++i) {
      // A zero is not written, as it would split the list in the game's eyes.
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
  // Both images' lists are claimed in full, whether or not they differ.
  report.Claim(ListRuns(old_lists));
  report.Claim(ListRuns(new_lists));
  // Level-up lines go to the report at once and evolution lines wait here, so the report tells all
  // level-up changes before the first evolution change.
  std::vector<std::string> evolution_lines;
  for (int n = 1; n <= kPokemonCount; ++n) {
    const EvosAttacksLists& old_list = old_lists[static_cast<std::size_t>(n)];
    const EvosAttacksLists& new_list = new_lists[static_cast<std::size_t>(n)];
    const std::string subject = new_side.PokemonName(n);

    LevelUpLines(old_side, new_side, subject, SplitLearnsetPairs(old_list.attacks.bytes),
                 SplitLearnsetPairs(new_list.attacks.bytes), report);

    const std::vector<RomBytes> old_records = SplitEvolutionRecords(old_list.evolutions.bytes);
    const std::vector<RomBytes> new_records = SplitEvolutionRecords(new_list.evolutions.bytes);
    // Records are compared by position, unlike the pairs: one put in at the front shows every
    // later record as changed, unless its neighbour is equal.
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

namespace gsedit {
namespace {

// A Pokemon's lists in the units the text lines number. Records stay as raw bytes so that unknown
// types survive.
struct ListsText {
  std::vector<RomBytes> records;
  std::vector<LearnsetPair> pairs;
};

// Where a line stood in the text, kept so that errors found only at Write can still point at it.
struct Given {
  int line = 0;
  int column = 0;
};

// Undoes SplitLearnsetPairs: attack 0 writes no byte. That fits only the list's last pair, for {5,
// 0}, {9, 33} would become 5 9 33 and read back as {5, 9}, {33, 0}.
RomBytes PairBytes(const std::vector<LearnsetPair>& pairs) {
  RomBytes bytes;
  for (const LearnsetPair& pair : pairs) {
    bytes.push_back(static_cast<std::uint8_t>(pair.level));
    if (pair.attack != 0) bytes.push_back(static_cast<std::uint8_t>(pair.attack));
  }
  return bytes;
}

RomBytes RecordBytes(const std::vector<RomBytes>& records) {
  RomBytes bytes;
  for (const RomBytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// The text form of a record, which ReadRecord reads back. The type and the fields between stand
// before the arrow and the target after it; a record that does not parse becomes "bytes ...".
std::string RecordText(const RomBytes& record, const TextNames& names) {
  if (!ParseEvolutionRecord(record)) return RawBytes(record);
  const std::span<const Field> fields = EvolutionRecordFields(record[0]);
  std::string text = FieldValueText(fields[0], record[0], names);
  for (std::size_t i = 1; i + 1 < fields.size(); ++i)
    text += " " + FieldValueText(fields[i], record[i], names);
  return text + " -> " + FieldValueText(fields.back(), record.back(), names);
}

// One list of a Pokemon as the lines give it: its count, the lines of its
// entries.
struct GivenList {
  // Empty when no line gave a count, which is not the same as a count of 0.
  std::optional<std::pair<std::size_t, Given>> count;
  std::map<std::size_t, Given> entries;  // by entry, from 1
};

// Construction loads the lists, Take changes lists_ line by line, and Write checks the outcome as
// a whole. Checks across lines wait until Write because count and entry lines may come in either
// order. loaded_ is not changed after construction: it supplies the old values and the old
// lengths.
class EvosAttacksTable final : public TableText {
 public:
  explicit EvosAttacksTable(const TextSource& source)
      : layout_(source.layout),
        given_evolutions_(kPokemonCount + 1),
        given_pairs_(kPokemonCount + 1) {
    // Without the lists all three copies stay empty, so Dump has nothing to print and Write
    // nothing to change.
    if (!layout_[Table::kEvosAttacks].available()) return;
    read_ = ReadEvosAttacks(source.rom, layout_);
    for (const EvosAttacksLists& lists : read_) {
      loaded_.push_back(
          {SplitEvolutionRecords(lists.evolutions.bytes), SplitLearnsetPairs(lists.attacks.bytes)});
    }
    lists_ = loaded_;
  }

  void Dump(const TextNames& names, TextDump& out) const override {
    for (std::size_t n = 1; n < lists_.size(); ++n) {
      const std::string evolve = "evolve " + std::to_string(n);
      const ListsText& lists = lists_[n];
      out.Line(evolve + " count", std::to_string(lists.records.size()));
      for (std::size_t k = 0; k < lists.records.size(); ++k)
        out.Line(evolve + " " + std::to_string(k + 1), RecordText(lists.records[k], names));
      const std::string learn = "learn " + std::to_string(n);
      out.Line(learn + " count", std::to_string(lists.pairs.size()));
      for (std::size_t k = 0; k < lists.pairs.size(); ++k) {
        const LearnsetPair& pair = lists.pairs[k];
        std::string value = "level " + std::to_string(pair.level);
        if (pair.attack != 0)
          value += " -> " + FieldValueText(kLearnsetAttackField, pair.attack, names);
        out.Line(learn + " " + std::to_string(k + 1), value);
      }
    }
  }

  bool Take(const TextLine& line, const TextNames& names) override {
    const bool evolve_count = line.Match("evolve # count").has_value();
    const bool learn_count = line.Match("learn # count").has_value();
    const bool evolve = line.Match("evolve # #").has_value();
    const bool learn = line.Match("learn # #").has_value();
    // False tells the caller that the line is not one of this table's.
    if (!evolve_count && !learn_count && !evolve && !learn) return false;
    // Has to come before loaded_ is indexed, which is empty when the lists are not available.
    RequireTable(layout_, Table::kEvosAttacks, line);
    line.CheckKeyNumber(1, 1, kPokemonCount);
    const auto n = static_cast<std::size_t>(std::stoi(line.key()[1]));
    ValueReader value(line);
    value.AtEnd();
    const Given given{line.number(), value.column()};
    if (evolve_count || learn_count) {
      // A list holds at most the bytes of its bank.
      static constexpr Field kCount{.name = "count", .max = 0x4000};
      const std::size_t loaded = evolve_count ? loaded_[n].records.size() : loaded_[n].pairs.size();
      const auto count = static_cast<std::size_t>(value.Number(kCount, static_cast<int>(loaded)));
      value.End();
      (evolve_count ? given_evolutions_ : given_pairs_)[n].count = {count, given};
      // A smaller count drops the entries at the end. A larger one adds blank entries, and Check
      // refuses those past the loaded list that no line fills.
      if (evolve_count) lists_[n].records.resize(count);
      if (learn_count) lists_[n].pairs.resize(count);
      return true;
    }
    line.CheckKeyNumber(2, 1, 0x4000);
    const auto k = static_cast<std::size_t>(std::stoi(line.key()[2]));
    if (evolve) {
      // Null for an entry the loaded list does not have, so there is no old record to compare
      // with.
      const RomBytes* old = k <= loaded_[n].records.size() ? &loaded_[n].records[k - 1] : nullptr;
      RomBytes record = ReadRecord(value, old, names);
      // May leave a gap: with two records loaded, a line for record 5 creates blank records 3 and
      // 4, and Check then reports that record 3 is not given.
      if (lists_[n].records.size() < k) lists_[n].records.resize(k);
      lists_[n].records[k - 1] = std::move(record);
      given_evolutions_[n].entries[k] = given;
    } else {
      // -1 stands for no old value.
      const LearnsetPair old =
          k <= loaded_[n].pairs.size() ? loaded_[n].pairs[k - 1] : LearnsetPair{-1, -1};
      value.Expect("level");
      // The attack stays 0 when the line ends after the level.
      LearnsetPair pair{value.Number(kLearnsetLevelField, old.level), 0};
      if (!value.AtEnd()) {
        value.Expect("->");
        pair.attack = value.Value(kLearnsetAttackField, old.attack, names);
      }
      value.End();
      if (lists_[n].pairs.size() < k) lists_[n].pairs.resize(k);
      lists_[n].pairs[k - 1] = pair;
      given_pairs_[n].entries[k] = given;
    }
    return true;
  }

  // Every check that throws for a bad line runs before a byte is written. If all lists keep their
  // byte length the edits go in place; one change of length means packing all of them again.
  void Write(RomFile& rom) const override {
    std::optional<Given> first_change;  // the first line that changes a list's length
    const auto note = [&first_change](const Given& given) {
      // Keeps the lowest line number, so a failed repacking is reported at the first line that had
      // a part in it.
      if (!first_change || given.line < first_change->line) first_change = given;
    };
    std::vector<EvosAttacksLists> edited = read_;
    for (std::size_t n = 1; n < lists_.size(); ++n) {
      std::vector<RomBytes> records = lists_[n].records;
      std::vector<LearnsetPair> pairs = lists_[n].pairs;
      // Check settles the length before the entries are joined into bytes.
      records.resize(
          Check(given_evolutions_[n], loaded_[n].records.size(), records.size(), "record"));
      pairs.resize(Check(given_pairs_[n], loaded_[n].pairs.size(), pairs.size(), "pair"));
      for (std::size_t k = 0; k + 1 < pairs.size(); ++k) {
        if (pairs[k].attack != 0 ||
            (k < loaded_[n].pairs.size() && pairs[k] == loaded_[n].pairs[k]))
          continue;
        const Given& at = given_pairs_[n].entries.at(k + 1);
        throw TextFormError(at.line, at.column,
                            "only the list's last level may go without its attack");
      }
      edited[n].evolutions.bytes = RecordBytes(records);
      edited[n].attacks.bytes = PairBytes(pairs);
      for (const auto& [list, old, given] :
           {std::tuple{&edited[n].evolutions, &read_[n].evolutions, &given_evolutions_[n]},
            {&edited[n].attacks, &read_[n].attacks, &given_pairs_[n]}}) {
        // Bytes are compared, not entries: replacing a level record with a stat record keeps the
        // count but adds a byte, and so calls for repacking.
        if (list->bytes.size() == old->bytes.size()) continue;
        if (given->count) note(given->count->second);
        for (const auto& entry : given->entries) note(entry.second);
      }
    }
    if (!first_change) {
      WriteChangedEvosAttacks(rom, read_, edited);
      return;
    }
    // Measured from the lists as read, since those are what the ROM still holds; the edited ones
    // have no place yet.
    const EvosAttacksArea area = MeasureEvosAttacks(rom, layout_, read_);
    if (WriteEvosAttacks(rom, layout_, area, edited)) return;
    // The 2 are the end bytes of the two lists: 6 evolution bytes and 20 attack bytes need 28.
    long long need = 0;
    for (std::size_t n = 1; n < edited.size(); ++n)
      need += static_cast<long long>(edited[n].evolutions.bytes.size() +
                                     edited[n].attacks.bytes.size()) +
              2;
    std::string why;
    switch (area.room) {
      case ListsRoom::kFree:
      case ListsRoom::kOtherData:
        why = "the lists need " + std::to_string(need) + " bytes, and their bank has room for " +
              std::to_string(area.end + area.free - area.first);
        break;
      case ListsRoom::kNotPacked:
        why = "the lists do not follow one another in order, so they cannot change length";
        break;
      case ListsRoom::kNotEnded:
        why = "a list runs to its bank's end, so the lists cannot change length";
        break;
      case ListsRoom::kNoPointerTable:
        why = "no pointer table leads to the lists, so they cannot change length";
        break;
    }
    throw TextFormError(first_change->line, first_change->column, why);
  }

 private:
  static RomBytes ReadRecord(ValueReader& value, const RomBytes* old, const TextNames& names) {
    if (value.Word("bytes")) {
      value.AtEnd();
      const int column = value.column();
      RomBytes bytes = value.HexBytes();
      // A record given back just as it was loaded is accepted before the checks below.
      if (old && bytes == *old) return bytes;
      if (bytes.empty()) value.Fail("expected the record's bytes");
      if (std::find(bytes.begin(), bytes.end(), kListEnd) != bytes.end())
        value.FailAt(column, "a record cannot hold 0x00, the list's end");
      return bytes;
    }
    const int old_type = old && !old->empty() ? (*old)[0] : -1;
    const int type = value.Value(kEvolutionTypeField, old_type, names);
    const std::span<const Field> fields = EvolutionRecordFields(type);
    // A type without fields has no worded form and can be given only as "bytes ...".
    if (fields.empty())
      value.Fail("no evolution type " + std::to_string(type) + "; give its bytes");
    // Old values are offered only for a record of the same type and full length. Otherwise the
    // same index means another field: byte 2 is the comparison in a stat record but the target in
    // a level record.
    const bool same = old && old->size() == fields.size() && old_type == type;
    RomBytes record{static_cast<std::uint8_t>(type)};
    for (std::size_t i = 1; i < fields.size(); ++i) {
      if (i + 1 == fields.size()) value.Expect("->");
      record.push_back(
          static_cast<std::uint8_t>(value.Value(fields[i], same ? (*old)[i] : -1, names)));
    }
    value.End();
    return record;
  }

  // The list's length: its count where a line gives one, else its entries.
  // Every entry past the count is refused; every entry past the loaded list
  // must be given.
  static std::size_t Check(const GivenList& given, std::size_t loaded, std::size_t entries,
                           const char* what) {
    // With two entries loaded, a count of 4 and a line for entry 3 only, the second loop passes 3
    // and refuses 4, pointing at the count line.
    const std::size_t count = given.count ? given.count->first : entries;
    for (const auto& [k, at] : given.entries) {
      if (k > count) {
        throw TextFormError(at.line, at.column,
                            std::string(what) + " " + std::to_string(k) +
                                " is past the list's count of " + std::to_string(count));
      }
    }
    for (std::size_t k = loaded + 1; k <= count; ++k) {
      if (given.entries.contains(k)) continue;
      // Without a count line the list can have grown only through an entry line, so entries is not
      // empty here and its last key is the highest entry given.
      const Given at = given.count ? given.count->second : given.entries.rbegin()->second;
      throw TextFormError(at.line, at.column,
                          std::string(what) + " " + std::to_string(k) + " is not given");
    }
    return count;
  }

  // A reference, so the layout must outlive this table.
  const RomLayout& layout_;
  // read_ keeps offsets and end flags for the writers; loaded_ is the same data split into
  // entries.
  std::vector<EvosAttacksLists> read_;
  std::vector<ListsText> loaded_, lists_;
  std::vector<GivenList> given_evolutions_, given_pairs_;
};

}  // namespace

std::unique_ptr<TableText> EvosAttacksText(const TextSource& source) {
  return std::make_unique<EvosAttacksTable>(source);
}

}  // namespace gsedit
