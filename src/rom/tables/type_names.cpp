/*
 * Follows a table of near pointers to the name of each type, decodes the names for display and
 * feeds the diff. ReadTypeNames is the common source: it returns either nothing or exactly
 * kTypeCount entries, indexed by type number. The TypeNames constructors turn those entries into
 * text, TypeNameBytes turns them into owned runs, and DiffTypeNames compares two sides index by
 * index.
 */
#include "rom/tables/type_names.h"

#include "rom/rom_reader.h"
#include "text/encode.h"

namespace gsedit {

TypeCategory CategoryOfType(int type) {
  // kCurseType lies just below kFirstSpecialType, so without this test it would count as physical.
  if (type == kCurseType) return TypeCategory::kNone;
  return type >= kFirstSpecialType ? TypeCategory::kSpecial : TypeCategory::kPhysical;
}

std::string_view CategoryName(TypeCategory category) {
  switch (category) {
    case TypeCategory::kPhysical:
      return "physical";
    case TypeCategory::kSpecial:
      return "special";
    case TypeCategory::kNone:
      break;
  }
  return "none (??? type)";
}

std::vector<EndedText> ReadTypeNames(const RomFile& rom, const RomLayout& layout) {
  const TablePlace& place = layout[Table::kTypeNames];
  if (!place.available() || place.offset < 0) return {};
  const long long table = place.offset;
  const int bank = static_cast<int>(table / kBankSize);
  std::vector<EndedText> names;
  for (int t = 0; t < kTypeCount; ++t) {
    const int address = rom.WordAt(table + 2 * t);
    if (address < 0x4000 || address > 0x7FFF) {
      // An empty entry keeps later names at their type's index; being not ended, it shows as "type
      // N" and claims no name bytes.
      names.push_back({.offset = table + 2 * t, .bytes = {}, .ended = false});
      continue;
    }
    const long long at = BankedOffset(bank, address);
    RomReader reader(rom, at, BankEnd(at));
    names.push_back(ReadEndedText(reader));
  }
  return names;
}

TypeNames::TypeNames(const RomFile& rom, const RomLayout& layout, const CodeTable& table) {
  for (const EndedText& name : ReadTypeNames(rom, layout))
    names_.push_back(name.ended ? DecodeText(table, name.bytes).text : std::string{});
}

TypeNames::TypeNames(const DiffSide& side) {
  for (const EndedText& name : ReadTypeNames(side.rom(), side.layout()))
    names_.push_back(name.ended ? side.Text(name.bytes) : std::string{});
}

std::string TypeNames::TypeName(int type) const {
  if (type >= 0 && type < static_cast<int>(names_.size()) &&
      !names_[static_cast<std::size_t>(type)].empty())
    return names_[static_cast<std::size_t>(type)];
  return "type " + std::to_string(type);
}

OwnedBytes TypeNameBytes(const RomFile& rom, const RomLayout& layout) {
  const std::vector<EndedText> names = ReadTypeNames(rom, layout);
  if (names.empty()) return {};
  OwnedBytes runs{{layout.Offset(Table::kTypeNames), 2LL * kTypeCount}};
  for (const EndedText& name : names) {
    // A name shared by several types is added once for each of them.
    if (name.ended) runs.push_back(TextBytes(name));
  }
  return runs;
}

void DiffTypeNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  report.Claim(TypeNameBytes(old_side.rom(), old_side.layout()));
  report.Claim(TypeNameBytes(new_side.rom(), new_side.layout()));
  const std::vector<EndedText> old_names = ReadTypeNames(old_side.rom(), old_side.layout());
  const std::vector<EndedText> new_names = ReadTypeNames(new_side.rom(), new_side.layout());
  // The claims come first, so a table present on one side only is still claimed. Past this test
  // both lists hold kTypeCount entries, which the indexing below relies on.
  if (old_names.empty() || new_names.empty()) return;
  const TypeNames old_shown(old_side);
  const TypeNames new_shown(new_side);
  for (int t = 0; t < kTypeCount; ++t) {
    const auto i = static_cast<std::size_t>(t);
    // The stored bytes decide, not the pointers, so a name that only moved gives no line.
    if (old_names[i].bytes == new_names[i].bytes && old_names[i].ended == new_names[i].ended)
      continue;
    report.Line("type " + std::to_string(t) + " name: " + old_shown.TypeName(t) + " -> " +
                new_shown.TypeName(t));
  }
}

}  // namespace gsedit
