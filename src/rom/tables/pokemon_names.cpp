/*
 * Reads, writes and compares the table of Pokemon names, whose records all have the same length,
 * so a name is found by multiplication alone. The reading functions give whole records, end codes
 * included; the text form cuts them at the first end code, and WritePokemonName fills them up
 * again. PokemonNamesTable holds the loaded names beside the edited ones and writes back those
 * that differ.
 */
#include "rom/tables/pokemon_names.h"

#include <algorithm>

#include "text/code_table.h"

namespace gsedit {

// Numbers start at 1: name 3 lies two record lengths into the table. The layout must have the
// table, as its offset is used unchecked.
long long PokemonNameOffset(const RomLayout& layout, int n) {
  return layout.Offset(Table::kPokemonNames) + 1LL * kPokemonNameLength * (n - 1);
}

RomBytes ReadPokemonName(const RomFile& rom, const RomLayout& layout, int n) {
  return rom.ReadAt(PokemonNameOffset(layout, n), kPokemonNameLength);
}

std::vector<RomBytes> ReadPokemonNames(const RomFile& rom, const RomLayout& layout) {
  std::vector<RomBytes> names(kPokemonCount + 1);
  for (int n = 1; n <= kPokemonCount; ++n) {
    const long long offset = PokemonNameOffset(layout, n);
    // Bytes past the end of a short file are not part of any name.
    const long long present = std::clamp(rom.size() - offset, 0LL, 1LL * kPokemonNameLength);
    // A file that ends 4 bytes into a record gives 4 bytes, and one that ends before the record
    // gives an empty name.
    names[static_cast<std::size_t>(n)] = rom.ReadAt(offset, static_cast<int>(present));
  }
  return names;
}

void WritePokemonName(RomFile& rom, const RomLayout& layout, int n, RomBytes codes) {
  // A shorter name is filled with end codes to the record's length. A longer one would be cut
  // without notice, so callers check the length first.
  codes.resize(kPokemonNameLength, kCodeEnd);
  rom.WriteAt(PokemonNameOffset(layout, n), codes);
}

OwnedBytes PokemonNameBytes(const RomLayout& layout) {
  return {{PokemonNameOffset(layout, 1), 1LL * kPokemonNameLength * kPokemonCount}};
}

void DiffPokemonNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  report.Claim(PokemonNameBytes(old_side.layout()));
  report.Claim(PokemonNameBytes(new_side.layout()));
  const std::vector<RomBytes> old_names = ReadPokemonNames(old_side.rom(), old_side.layout());
  const std::vector<RomBytes> new_names = ReadPokemonNames(new_side.rom(), new_side.layout());
  for (int n = 1; n <= kPokemonCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    // Whole records are compared, so a change in the bytes behind a name's end is reported too.
    if (old_names[i] == new_names[i]) continue;
    report.Line("Pok\u00E9mon " + std::to_string(n) + " name: " + old_side.PokemonName(n) + " -> " +
                new_side.PokemonName(n));
  }
}

}  // namespace gsedit

namespace gsedit {
namespace {

// A name that fills its record has no end code; the search then stops at the record's end and the
// name is kept whole.
RomBytes BeforeEnd(const RomBytes& record) {
  return RomBytes(record.begin(), std::find(record.begin(), record.end(), kCodeEnd));
}

class PokemonNamesTable final : public TableText {
 public:
  explicit PokemonNamesTable(const TextSource& source) : layout_(source.layout) {
    // Without the table both lists stay empty: Dump and Write do nothing, and AddNames gives an
    // empty list.
    if (!layout_[Table::kPokemonNames].available()) return;
    for (const RomBytes& record : ReadPokemonNames(source.rom, layout_))
      loaded_.push_back(BeforeEnd(record));
    names_ = loaded_;
  }

  void Dump(const TextNames&, TextDump& out) const override {
    for (std::size_t n = 1; n < names_.size(); ++n)
      out.Line("pokemon " + std::to_string(n) + " name", QuoteGameText(names_[n]));
  }

  bool Take(const TextLine& line, const TextNames&) override {
    if (!line.Match("pokemon # name")) return false;
    // Comes before loaded_[n] is touched, as the list is empty without the table.
    RequireTable(layout_, Table::kPokemonNames, line);
    line.CheckKeyNumber(1, 1, kPokemonCount);
    ValueReader value(line);
    value.AtEnd();
    const int column = value.column();
    RomBytes codes = value.Text();
    value.End();
    const auto n = static_cast<std::size_t>(std::stoi(line.key()[1]));
    // The image's own name skips the checks below; storing it also undoes an edit taken earlier.
    if (codes == loaded_[n]) {
      names_[n] = std::move(codes);
      return true;
    }
    if (codes.size() > kPokemonNameLength)
      line.Fail(column, "longer than the name's " + std::to_string(kPokemonNameLength) + " codes");
    // BeforeEnd would cut the name at this code when the image is next loaded.
    if (std::find(codes.begin(), codes.end(), kCodeEnd) != codes.end())
      line.Fail(column, "a name cannot hold {50}, its end");
    names_[n] = std::move(codes);
    return true;
  }

  void Write(RomFile& rom) const override {
    for (std::size_t n = 1; n < names_.size(); ++n) {
      // Unchanged names are passed over, not just to save work: writing one would replace whatever
      // bytes lie behind its end with end codes.
      if (names_[n] != loaded_[n]) WritePokemonName(rom, layout_, static_cast<int>(n), names_[n]);
    }
  }

  bool GivesNames() const override { return true; }
  // Hands on the edited names, so text that refers to Pokemon by name can use the new ones.
  void AddNames(TextNames& names) const override { names.pokemon = names_; }

 private:
  const RomLayout& layout_;
  std::vector<RomBytes> loaded_, names_;  // 1 to 251
};

}  // namespace

std::unique_ptr<TableText> PokemonNamesText(const TextSource& source) {
  return std::make_unique<PokemonNamesTable>(source);
}

}  // namespace gsedit
