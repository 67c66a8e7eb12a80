#include "rom/tables/item_names.h"

#include <algorithm>

#include "rom/rom_reader.h"
#include "text/code_table.h"

namespace gsedit {

std::vector<EndedText> ReadItemNames(const RomFile& rom, const RomLayout& layout, int count) {
  return ReadEndedTexts(rom, layout.Offset(Table::kItemNames), count);
}

ItemList ReadItemList(const RomFile& rom, const RomLayout& layout) {
  const long long start = layout.Offset(Table::kItemNames);
  ItemList list{ReadEndedTexts(rom, start, kItemNameCount), 0};
  const EndedText& last = list.names.back();
  if (!last.ended) return list;
  RomReader reader(rom, last.offset + static_cast<long long>(last.bytes.size()) + 1,
                   BankEnd(start));
  while (!reader.AtEnd() && reader.Next() == kCodeEnd) ++list.free;
  return list;
}

long long ItemListEnd(const ItemList& list) {
  const EndedText& last = list.names.back();
  return last.offset + static_cast<long long>(last.bytes.size()) + (last.ended ? 1 : 0) + list.free;
}

std::size_t ItemNameBudget(const ItemList& list, int item) {
  const std::size_t own = list.names[static_cast<std::size_t>(item - 1)].bytes.size();
  return std::min(own + static_cast<std::size_t>(list.free),
                  static_cast<std::size_t>(kLongestItemName));
}

RomBytes ItemListFrom(const ItemList& list, int item, RomBytes codes) {
  const auto first = static_cast<std::size_t>(item - 1);
  std::erase(codes, kCodeLineEnd);
  codes.resize(std::min(codes.size(), ItemNameBudget(list, item)));
  RomBytes bytes = std::move(codes);
  bytes.push_back(kCodeEnd);
  for (std::size_t k = first + 1; k < list.names.size() && list.names[k - 1].ended; ++k) {
    const EndedText& name = list.names[k];
    bytes.insert(bytes.end(), name.bytes.begin(), name.bytes.end());
    if (name.ended) bytes.push_back(kCodeEnd);
  }
  // 0x50 up to the list's end; a file that ends inside the list cuts what
  // lies past it.
  bytes.resize(static_cast<std::size_t>(ItemListEnd(list) - list.names[first].offset), kCodeEnd);
  return bytes;
}

void WriteItemName(RomFile& rom, const ItemList& list, int item, RomBytes codes) {
  rom.WriteAt(list.names[static_cast<std::size_t>(item - 1)].offset,
              ItemListFrom(list, item, std::move(codes)));
}

void DiffItemNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  DiffNameLists(
      "item", ReadItemNames(old_side.rom(), old_side.layout()),
      ReadItemNames(new_side.rom(), new_side.layout()),
      [](const DiffSide& side, int n) { return side.ItemName(n); }, old_side, new_side, report);
}

}  // namespace gsedit
