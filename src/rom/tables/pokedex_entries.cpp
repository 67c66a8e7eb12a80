/*
 * Finds, reads, compares and writes Pokedex entries in place. An entry is located through the
 * pointer table or, where there is none, by walking the entries in order; ReadEntryAt then takes
 * it apart the same way in both cases. Pages are split into lines that remember their offsets, so
 * new text goes back over the bytes it came from and no entry moves or changes size. PokedexTable
 * builds the text form on these functions: it loads at construction, takes edited lines and writes
 * the entries that differ.
 */
#include "rom/tables/pokedex_entries.h"

#include <algorithm>

#include "rom/changed_bytes.h"
#include "rom/rom_reader.h"
#include "text/code_table.h"

namespace gsedit {
namespace {

// Height and weight: two 16-bit numbers between the kind text and page 1.
constexpr long long kPokedexMeasureBytes = 4;

// Expects the reader at the first byte of a kind text and leaves it behind page 2's end. The three
// texts must all be ended before the reader's limit; if one is not, the whole entry counts as
// missing, since the parts after it cannot be placed.
std::optional<PokedexEntryBytes> ReadEntryAt(RomReader& reader) {
  PokedexEntryBytes entry;
  entry.kind = reader.offset();
  if (!ReadEndedText(reader).ended) return std::nullopt;
  // The measures are skipped by count, not searched, as their bytes may have any value, that of
  // the end code included.
  reader.MoveTo(reader.offset() + kPokedexMeasureBytes);
  entry.page1 = ReadEndedText(reader);
  if (!entry.page1.ended) return std::nullopt;
  entry.page2 = ReadEndedText(reader);
  if (!entry.page2.ended) return std::nullopt;
  return entry;
}

void AddLines(const EndedText& page, std::vector<PokedexLine>& lines) {
  std::size_t start = 0;
  // The loop runs one step past the last byte so that the final line, which has no line end behind
  // it, is added too. With the bytes A B 4E C, the lines are A B at the page's offset and C at
  // offset + 3. An empty page gives one empty line.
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
  // The table holds 16-bit addresses without a bank, so the bank follows from the number, 64
  // entries to each: 1 to 64 use pokedex_banks[0], 65 to 128 use [1], 129 to 192 use [2] and the
  // rest [3]. Entry 152 has 151 >> 6 = 2, and its address lies 302 bytes into the table.
  const int bank = layout.pokedex_banks[static_cast<std::size_t>((n - 1) >> 6)];
  return BankedOffset(bank, rom.WordAt(table + 2LL * (n - 1)));
}

std::optional<PokedexEntryBytes> ReadPokedexEntry(const RomFile& rom, const RomLayout& layout,
                                                  int n) {
  if (const auto offset = PokedexEntryOffset(rom, layout, n)) {
    // The limit is the end of the entry's own bank, so a text without an end is not followed into
    // the next one.
    RomReader reader(rom, *offset, BankEnd(*offset));
    return ReadEntryAt(reader);
  }
  RomReader reader(rom, kPokedexScanStart, kPokedexScanEnd);
  // Entry n can be reached only through the n - 1 before it, as their lengths vary. One that
  // cannot be read ends the count with nothing. For all entries, ReadPokedexEntries saves walking
  // from the start each time.
  for (int count = 1;; ++count) {
    std::optional<PokedexEntryBytes> entry = ReadEntryAt(reader);
    if (!entry || count == n) return entry;
    // The byte right after page 2's 0x50 is not examined.
    reader.MoveTo(reader.offset() + 1);
  }
}

std::vector<std::optional<PokedexEntryBytes>> ReadPokedexEntries(const RomFile& rom,
                                                                 const RomLayout& layout) {
  // One element more than there are entries, so that the number itself is the index.
  std::vector<std::optional<PokedexEntryBytes>> entries(kPokemonCount + 1);
  if (layout.Offset(Table::kPokedexDataPointerTable) >= 0) {
    // Each entry has its own address here, so a broken one leaves just its own element empty.
    for (int n = 1; n <= kPokemonCount; ++n)
      entries[static_cast<std::size_t>(n)] = ReadPokedexEntry(rom, layout, n);
    return entries;
  }
  RomReader reader(rom, kPokedexScanStart, kPokedexScanEnd);
  for (int n = 1; n <= kPokemonCount; ++n) {
    entries[static_cast<std::size_t>(n)] = ReadEntryAt(reader);
    // Without pointers, the start of the next entry is known only from the end of this one, so the
    // rest stay empty.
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

// Lines and new bytes are paired by position; where one list is shorter, the lines beyond it are
// left as they are.
int WritePokedexLines(RomFile& rom, const std::vector<PokedexLine>& lines,
                      const std::vector<RomBytes>& new_bytes) {
  ByteChanges changes;
  for (std::size_t i = 0; i < lines.size() && i < new_bytes.size(); ++i) {
    // Nothing has been written at this point, since the changes are still only collected. A third
    // line of the wrong length returns 3.
    if (new_bytes[i].size() != lines[i].bytes.size()) return static_cast<int>(i) + 1;
    for (std::size_t k = 0; k < new_bytes[i].size(); ++k)
      changes.emplace_back(lines[i].offset + static_cast<long long>(k), new_bytes[i][k]);
  }
  WriteChangedBytes(rom, std::move(changes));
  return 0;
}

// Compares the page text line by line; the kind, height and weight are neither compared nor
// claimed here.
void DiffPokedexEntries(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  const auto old_entries = ReadPokedexEntries(old_side.rom(), old_side.layout());
  const auto new_entries = ReadPokedexEntries(new_side.rom(), new_side.layout());
  for (int n = 1; n <= kPokemonCount; ++n) {
    std::vector<RomBytes> old_lines, new_lines;
    auto take = [&report, n](const std::vector<std::optional<PokedexEntryBytes>>& entries,
                             std::vector<RomBytes>& lines) {
      const std::optional<PokedexEntryBytes>& entry = entries[static_cast<std::size_t>(n)];
      // An entry missing on one side gives no lines there, so the other side's lines are all
      // reported against empty text.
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

namespace gsedit {
namespace {

// The kind text ends with a 0x50 right before the four bytes of height and weight.
long long MeasuresOffset(const PokedexEntryBytes& entry) {
  // Relies on ReadEntryAt having placed page 1 directly behind the measures.
  return entry.page1.offset - kPokedexMeasureBytes;
}

// Keeps two copies of every entry's text: loaded_ as the image has it, texts_ with the edits. Take
// checks against the first and changes the second; Write compares them. Both run parallel to
// entries_, with the entry's number as index.
class PokedexTable final : public TableText {
 public:
  explicit PokedexTable(const TextSource& source) : layout_(source.layout) {
    // Without a pointer table the vectors stay empty, so Dump and Write have nothing to go
    // through.
    if (!layout_[Table::kPokedexDataPointerTable].available()) return;
    entries_ = ReadPokedexEntries(source.rom, layout_);
    for (const auto& entry : entries_)
      loaded_.push_back(entry ? ReadPokedexText(source.rom, *entry) : PokedexText{});
    texts_ = loaded_;
  }

  void Dump(const TextNames&, TextDump& out) const override {
    // Starts at 1, as element 0 stands for no entry.
    for (std::size_t n = 1; n < entries_.size(); ++n) {
      if (!entries_[n]) continue;
      const std::string key = "pokedex " + std::to_string(n);
      const PokedexText& text = texts_[n];
      out.Line(key + " kind", QuoteGameText(text.kind));
      out.Line(key + " height", std::to_string(text.height));
      out.Line(key + " weight", std::to_string(text.weight));
      for (std::size_t k = 0; k < text.lines.size(); ++k)
        out.Line(key + " line " + std::to_string(k + 1), QuoteGameText(text.lines[k]));
    }
  }

  // Returns false for a line of another table, so that it can be offered elsewhere; a line that is
  // this table's but wrong is reported through the line itself.
  bool Take(const TextLine& line, const TextNames&) override {
    // The pointer tells both that the line is a measure and which one; it is compared by address
    // further down.
    const auto measure = line.Match("pokedex # height")   ? &kPokedexHeightField
                         : line.Match("pokedex # weight") ? &kPokedexWeightField
                                                          : nullptr;
    const bool kind = line.Match("pokedex # kind").has_value();
    const bool text_line = line.Match("pokedex # line #").has_value();
    if (!measure && !kind && !text_line) return false;
    // The order matters: without the table the vectors are empty, and a number outside 1 to 251
    // would index past their ends. Both must be ruled out before entries_[n] is read.
    RequireTable(layout_, Table::kPokedexDataPointerTable, line);
    line.CheckKeyNumber(1, 1, kPokemonCount);
    const auto n = static_cast<std::size_t>(std::stoi(line.key()[1]));
    if (!entries_[n]) line.FailKey("Pok\u00E9dex entry " + line.key()[1] + " is not in this image");
    PokedexText& text = texts_[n];
    const PokedexText& loaded = loaded_[n];
    ValueReader value(line);
    if (measure) {
      int& number = measure == &kPokedexHeightField ? text.height : text.weight;
      number =
          value.Number(*measure, measure == &kPokedexHeightField ? loaded.height : loaded.weight);
      value.End();
      return true;
    }
    RomBytes* target = &text.kind;
    const RomBytes* old = &loaded.kind;
    if (text_line) {
      // The number of lines is fixed by the image, so an edit can fill an existing line but not
      // add one. The key counts from 1, the vector from 0.
      line.CheckKeyNumber(3, 1, static_cast<int>(loaded.lines.size()));
      const auto k = static_cast<std::size_t>(std::stoi(line.key()[3]) - 1);
      target = &text.lines[k];
      old = &loaded.lines[k];
    }
    value.AtEnd();
    // Taken before the text is read, so that the errors below point at its start.
    const int column = value.column();
    RomBytes codes = value.Text();
    value.End();
    // Text equal to the image's is accepted without checks, so whatever was dumped can be taken
    // back unchanged.
    if (codes != *old) {
      if (codes.size() > old->size()) {
        line.Fail(column, "longer than its " + std::to_string(old->size()) + " codes");
      }
      // Either code inside a text would move the borders found at the next reading: an end code
      // would cut the kind or page short, a line end would split one line into two.
      for (const std::uint8_t code : {kCodeEnd, kCodeLineEnd}) {
        if (std::find(codes.begin(), codes.end(), code) != codes.end())
          line.Fail(column, "the text cannot hold " + QuoteGameText(RomBytes{code}));
      }
      // Keeps the old length, which WritePokedexText insists on: 7 codes for a line of 10 get
      // three blanks.
      codes.resize(old->size(), kCodeBlank);
    }
    *target = std::move(codes);
    return true;
  }

  void Write(RomFile& rom) const override {
    for (std::size_t n = 1; n < entries_.size(); ++n) {
      // The returned bool needs no look here: Take keeps the length of each kind and line, and the
      // number of lines does not change after loading.
      if (entries_[n] && texts_[n] != loaded_[n]) WritePokedexText(rom, *entries_[n], texts_[n]);
    }
  }

 private:
  // A reference, so the layout must outlive this table.
  const RomLayout& layout_;
  std::vector<std::optional<PokedexEntryBytes>> entries_;
  std::vector<PokedexText> loaded_, texts_;
};

}  // namespace

PokedexText ReadPokedexText(const RomFile& rom, const PokedexEntryBytes& entry) {
  PokedexText text;
  const long long measures = MeasuresOffset(entry);
  // The end code is left out. With the kind at 100 and its 0x50 at 105, the measures start at 106
  // and the length is 106 - 1 - 100 = 5.
  text.kind = rom.ReadAt(entry.kind, static_cast<int>(measures - 1 - entry.kind));
  text.height = rom.WordAt(measures);
  text.weight = rom.WordAt(measures + 2);
  for (PokedexLine& line : PokedexLines(entry)) text.lines.push_back(std::move(line.bytes));
  return text;
}

bool WritePokedexText(RomFile& rom, const PokedexEntryBytes& entry, const PokedexText& text) {
  const std::vector<PokedexLine> lines = PokedexLines(entry);
  const long long measures = MeasuresOffset(entry);
  // The entry must be the one the text was read from: its offsets decide where everything goes,
  // and the sizes are measured against it.
  if (text.kind.size() != static_cast<std::size_t>(measures - 1 - entry.kind) ||
      text.lines.size() != lines.size())
    return false;
  ByteChanges changes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (text.lines[i].size() != lines[i].bytes.size()) return false;
    for (std::size_t k = 0; k < lines[i].bytes.size(); ++k)
      changes.emplace_back(lines[i].offset + static_cast<long long>(k), text.lines[i][k]);
  }
  for (std::size_t k = 0; k < text.kind.size(); ++k)
    changes.emplace_back(entry.kind + static_cast<long long>(k), text.kind[k]);
  for (const auto& [at, number] : {std::pair{measures, text.height}, {measures + 2, text.weight}}) {
    // The low byte goes first: a weight of 1000 (0x03E8) is stored as E8 03. Values must be within
    // 0 to 0xFFFF, as only two bytes are kept.
    changes.emplace_back(at, static_cast<std::uint8_t>(number & 0xFF));
    changes.emplace_back(at + 1, static_cast<std::uint8_t>(number >> 8));
  }
  WriteChangedBytes(rom, std::move(changes));
  return true;
}

std::unique_ptr<TableText> PokedexEntriesText(const TextSource& source) {
  return std::make_unique<PokedexTable>(source);
}

}  // namespace gsedit
