#include "rom/tables/item_names.h"

#include <algorithm>

#include "text/code_table.h"

namespace gsedit {

std::vector<EndedText> ReadItemNames(const RomFile& rom, const RomLayout& layout, int count) {
  return ReadEndedTexts(rom, layout.Offset(Table::kItemNames), count);
}

RomBytes ItemListFrom(const std::vector<EndedText>& names, int item, RomBytes codes) {
  const auto first = static_cast<std::size_t>(item - 1);
  std::erase(codes, kCodeLineEnd);
  if (codes.size() > names[first].bytes.size()) codes.resize(names[first].bytes.size());
  RomBytes list = std::move(codes);
  list.push_back(kCodeEnd);
  std::size_t length = 0;
  for (std::size_t k = first; k < names.size(); ++k) {
    const EndedText& name = names[k];
    length += name.bytes.size() + (name.ended ? 1 : 0);
    if (k > first) {
      list.insert(list.end(), name.bytes.begin(), name.bytes.end());
      if (name.ended) list.push_back(kCodeEnd);
    }
    if (!name.ended) break;
  }
  list.resize(length, kCodeEnd);
  return list;
}

void WriteItemName(RomFile& rom, const std::vector<EndedText>& names, int item, RomBytes codes) {
  rom.WriteAt(names[static_cast<std::size_t>(item - 1)].offset,
              ItemListFrom(names, item, std::move(codes)));
}

void DiffItemNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  DiffNameLists(
      "item", ReadItemNames(old_side.rom(), old_side.layout()),
      ReadItemNames(new_side.rom(), new_side.layout()),
      [](const DiffSide& side, int n) { return side.ItemName(n); }, old_side, new_side, report);
}

}  // namespace gsedit
