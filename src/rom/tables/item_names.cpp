/*
 * Reads a list of names ended by 0x50, rebuilds it from one renamed entry onward, and offers the
 * same rename through the text form. ReadNameList measures the list once, and the budget, rebuild
 * and write functions all work from the ItemList it returns; a write makes that ItemList stale, so
 * it must be read again before the next rename. NameListTable collects names in Take and changes
 * the image only in Write. Name numbers start at 1, while ItemList::names starts at element 0.
 */
#include "rom/tables/item_names.h"

#include <algorithm>

#include "rom/rom_reader.h"
#include "text/code_table.h"

namespace gsedit {

std::vector<EndedText> ReadItemNames(const RomFile& rom, const RomLayout& layout, int count) {
  return ReadEndedTexts(rom, layout.Offset(Table::kItemNames), count);
}

ItemList ReadItemList(const RomFile& rom, const RomLayout& layout) {
  return ReadNameList(rom, layout.Offset(Table::kItemNames), kItemNameCount);
}

// `count` must be at least 1, since the last name is looked at. When that name has no 0x50 of its
// own, `free` stays 0.
ItemList ReadNameList(const RomFile& rom, long long start, int count) {
  ItemList list{ReadEndedTexts(rom, start, count), 0};
  const EndedText& last = list.names.back();
  if (!last.ended) return list;
  // Skips the last name's own 0x50: with 3 codes at offset 100, its end code is at 103 and the run
  // is counted from 104.
  RomReader reader(rom, last.offset + static_cast<long long>(last.bytes.size()) + 1,
                   BankEnd(start));
  while (!reader.AtEnd() && reader.Next() == kCodeEnd) ++list.free;
  return list;
}

long long ItemListEnd(const ItemList& list) {
  const EndedText& last = list.names.back();
  return last.offset + static_cast<long long>(last.bytes.size()) + (last.ended ? 1 : 0) + list.free;
}

// With 5 codes of its own and a run of 3 a name may take 8; with 10 and 6 it may take 12, not 16.
std::size_t ItemNameBudget(const ItemList& list, int item) {
  const std::size_t own = list.names[static_cast<std::size_t>(item - 1)].bytes.size();
  return std::min(own + static_cast<std::size_t>(list.free),
                  static_cast<std::size_t>(kLongestItemName));
}

// Example: "ABC", "DE" with no run take 7 bytes. Renaming the first to "A" gives A 50 D E 50, then
// two more 0x50 to fill the 7, which the next read counts as free = 2.
RomBytes ItemListFrom(const ItemList& list, int item, RomBytes codes) {
  const auto first = static_cast<std::size_t>(item - 1);
  // Done before the cut, so dropped codes do not use up the budget.
  std::erase(codes, kCodeLineEnd);
  codes.resize(std::min(codes.size(), ItemNameBudget(list, item)));
  RomBytes bytes = std::move(codes);
  bytes.push_back(kCodeEnd);
  // Stops after a name without its 0x50, as no later name can follow it.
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

namespace gsedit {
namespace {

class NameListTable final : public TableText {
 public:
  NameListTable(const TextSource& source, const NameListText& what)
      : layout_(source.layout), what_(what) {
    // Without the table the vectors stay empty, so Dump and Write have nothing to loop over.
    if (!layout_[what.table].available()) return;
    // An empty element 0 lets name n sit at index n.
    loaded_.emplace_back();
    for (EndedText& name : what.read(source.rom, layout_).names)
      loaded_.push_back(std::move(name.bytes));
    names_ = loaded_;
    columns_.assign(names_.size(), {0, 0});
  }

  void Dump(const TextNames&, TextDump& out) const override {
    for (std::size_t n = 1; n < names_.size(); ++n) {
      out.Line(std::string(what_.key) + " " + std::to_string(n) + " name",
               QuoteGameText(names_[n]));
    }
  }

  bool Take(const TextLine& line, const TextNames&) override {
    if (!line.Match(std::string(what_.key) + " # name")) return false;
    RequireTable(layout_, what_.table, line);
    line.CheckKeyNumber(1, 1, what_.count);
    ValueReader value(line);
    value.AtEnd();
    const int column = value.column();
    RomBytes codes = value.Text();
    value.End();
    const auto n = static_cast<std::size_t>(std::stoi(line.key()[1]));
    columns_[n] = {line.number(), column};
    // Only a changed name is checked, so a name already in the image that breaks these rules can
    // be dumped and taken back as it is.
    if (codes != loaded_[n]) {
      if (codes.size() > static_cast<std::size_t>(kLongestItemName))
        line.Fail(column, "longer than " + std::to_string(kLongestItemName) + " codes");
      for (const std::uint8_t code : {kCodeEnd, kCodeLineEnd}) {
        if (std::find(codes.begin(), codes.end(), code) != codes.end())
          line.Fail(column, "a name cannot hold " + QuoteGameText(RomBytes{code}));
      }
    }
    names_[n] = std::move(codes);
    return true;
  }

  void Write(RomFile& rom) const override {
    std::vector<std::size_t> order;
    for (std::size_t n = 1; n < names_.size(); ++n) {
      if (names_[n] != loaded_[n]) order.push_back(n);
    }
    // Example with no run: name 3 grows from 4 to 7 codes and name 9 shrinks from 8 to 5. Writing
    // 9 first leaves a run of 3, which gives name 3 a budget of 7.
    std::stable_partition(order.begin(), order.end(),
                          [this](std::size_t n) { return names_[n].size() < loaded_[n].size(); });
    for (const std::size_t n : order) {
      // Read again for each name, because the write before it moved later names and changed the
      // run.
      const ItemList list = what_.read(rom, layout_);
      const std::size_t budget = ItemNameBudget(list, static_cast<int>(n));
      const auto [line, column] = columns_[n];
      if (!list.names[n - 1].ended || !list.names.back().ended)
        throw TextFormError(line, column, "the file ends inside the list: it cannot be renamed");
      // Checked here because ItemListFrom would cut the name without an error.
      if (names_[n].size() > budget) {
        throw TextFormError(
            line, column,
            "longer than the " + std::to_string(budget) + " codes the list has room for");
      }
      WriteItemName(rom, list, static_cast<int>(n), names_[n]);
    }
  }

  bool GivesNames() const override { return true; }
  void AddNames(TextNames& names) const override { what_.give(names, names_); }

 private:
  // Held by reference, so the layout must outlive this object.
  const RomLayout& layout_;
  NameListText what_;
  // `loaded_` keeps the names as read, to tell which ones changed and whether they shrank.
  std::vector<RomBytes> loaded_, names_;
  std::vector<std::pair<int, int>> columns_;  // per name: the line and column that set it
};

}  // namespace

std::unique_ptr<TableText> NameListTableText(const TextSource& source, const NameListText& what) {
  return std::make_unique<NameListTable>(source, what);
}

// The list handed to `names.items` keeps its empty element 0, so it is indexed by item number.
std::unique_ptr<TableText> ItemNamesText(const TextSource& source) {
  static constexpr NameListText kItems{
      Table::kItemNames, "item", kItemNameCount, ReadItemList,
      [](TextNames& names, std::vector<RomBytes> list) { names.items = std::move(list); }};
  return NameListTableText(source, kItems);
}

}  // namespace gsedit
