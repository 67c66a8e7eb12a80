#include "rom/tables/pokedex_entries.h"

#include <algorithm>

#include "rom/changed_bytes.h"
#include "rom/rom_reader.h"
#include "text/code_table.h"

namespace gsedit {
namespace {

// Height and weight: two 16-bit numbers between the kind text and page 1.
constexpr long long kPokedexMeasureBytes = 4;

std::optional<PokedexEntryBytes> ReadEntryAt(RomReader& reader) {
  PokedexEntryBytes entry;
  entry.kind = reader.offset();
  if (!ReadEndedText(reader).ended) return std::nullopt;
  reader.MoveTo(reader.offset() + kPokedexMeasureBytes);
  entry.page1 = ReadEndedText(reader);
  if (!entry.page1.ended) return std::nullopt;
  entry.page2 = ReadEndedText(reader);
  if (!entry.page2.ended) return std::nullopt;
  return entry;
}

void AddLines(const EndedText& page, std::vector<PokedexLine>& lines) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= page.bytes.size(); ++i) {
    if (i < page.bytes.size() && page.bytes[i] != kCodeLineEnd) continue;
    lines.push_back({page.offset + static_cast<long long>(start),
                     RomBytes(page.bytes.begin() + static_cast<long>(start),
                              page.bytes.begin() + static_cast<long>(i))});
    start = i + 1;
  }
}

}  // namespace

std::optional<long long> PokedexEntryOffset(const RomFile& rom, const RomLayout& layout, int n) {
  const long long table = layout.Offset(Table::kPokedexDataPointerTable);
  if (table < 0 || n < 1 || n > kPokemonCount) return std::nullopt;
  const int bank = layout.pokedex_banks[static_cast<std::size_t>((n - 1) >> 6)];
  return BankedOffset(bank, rom.WordAt(table + 2LL * (n - 1)));
}

std::optional<PokedexEntryBytes> ReadPokedexEntry(const RomFile& rom, const RomLayout& layout,
                                                  int n) {
  if (const auto offset = PokedexEntryOffset(rom, layout, n)) {
    RomReader reader(rom, *offset, BankEnd(*offset));
    return ReadEntryAt(reader);
  }
  RomReader reader(rom, kPokedexScanStart, kPokedexScanEnd);
  for (int count = 1;; ++count) {
    std::optional<PokedexEntryBytes> entry = ReadEntryAt(reader);
    if (!entry || count == n) return entry;
    // The byte right after page 2's 0x50 is not examined.
    reader.MoveTo(reader.offset() + 1);
  }
}

std::vector<std::optional<PokedexEntryBytes>> ReadPokedexEntries(const RomFile& rom,
                                                                 const RomLayout& layout) {
  std::vector<std::optional<PokedexEntryBytes>> entries(kPokemonCount + 1);
  if (layout.Offset(Table::kPokedexDataPointerTable) >= 0) {
    for (int n = 1; n <= kPokemonCount; ++n)
      entries[static_cast<std::size_t>(n)] = ReadPokedexEntry(rom, layout, n);
    return entries;
  }
  RomReader reader(rom, kPokedexScanStart, kPokedexScanEnd);
  for (int n = 1; n <= kPokemonCount; ++n) {
    entries[static_cast<std::size_t>(n)] = ReadEntryAt(reader);
    if (!entries[static_cast<std::size_t>(n)]) break;
    reader.MoveTo(reader.offset() + 1);
  }
  return entries;
}

std::vector<PokedexLine> PokedexLines(const PokedexEntryBytes& entry) {
  std::vector<PokedexLine> lines;
  AddLines(entry.page1, lines);
  AddLines(entry.page2, lines);
  return lines;
}

int WritePokedexLines(RomFile& rom, const std::vector<PokedexLine>& lines,
                      const std::vector<RomBytes>& new_bytes) {
  ByteChanges changes;
  for (std::size_t i = 0; i < lines.size() && i < new_bytes.size(); ++i) {
    if (new_bytes[i].size() != lines[i].bytes.size()) return static_cast<int>(i) + 1;
    for (std::size_t k = 0; k < new_bytes[i].size(); ++k)
      changes.emplace_back(lines[i].offset + static_cast<long long>(k), new_bytes[i][k]);
  }
  WriteChangedBytes(rom, std::move(changes));
  return 0;
}

void DiffPokedexEntries(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  const auto old_entries = ReadPokedexEntries(old_side.rom(), old_side.layout());
  const auto new_entries = ReadPokedexEntries(new_side.rom(), new_side.layout());
  for (int n = 1; n <= kPokemonCount; ++n) {
    std::vector<RomBytes> old_lines, new_lines;
    auto take = [&report, n](const std::vector<std::optional<PokedexEntryBytes>>& entries,
                             std::vector<RomBytes>& lines) {
      const std::optional<PokedexEntryBytes>& entry = entries[static_cast<std::size_t>(n)];
      if (!entry) return;
      report.Claim({TextBytes(entry->page1), TextBytes(entry->page2)});
      for (PokedexLine& line : PokedexLines(*entry)) lines.push_back(std::move(line.bytes));
    };
    take(old_entries, old_lines);
    take(new_entries, new_lines);
    const std::size_t count = std::max(old_lines.size(), new_lines.size());
    old_lines.resize(count);
    new_lines.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (old_lines[i] == new_lines[i]) continue;
      report.Line("Pok\u00E9dex " + std::to_string(n) + ", line " + std::to_string(i + 1) + ": " +
                  old_side.Text(old_lines[i]) + " -> " + new_side.Text(new_lines[i]));
    }
  }
}

void DiffPokedexPointers(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  DiffPointerTable("Pok\u00E9dex pointers", Table::kPokedexDataPointerTable, old_side, new_side,
                   report);
}

}  // namespace gsedit
