/*
 * Gives the attack names in three forms, all read from the kMoveNames table: ended texts for the
 * comparison of two images, a counted list for renaming, and the text form built on that list.
 */
#include "rom/tables/move_names.h"

namespace gsedit {

std::vector<EndedText> ReadMoveNames(const RomFile& rom, const RomLayout& layout, int count) {
  return ReadEndedTexts(rom, layout.Offset(Table::kMoveNames), count);
}

void DiffMoveNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  DiffNameLists(
      "attack", ReadMoveNames(old_side.rom(), old_side.layout()),
      ReadMoveNames(new_side.rom(), new_side.layout()),
      [](const DiffSide& side, int n) { return side.MoveName(n); }, old_side, new_side, report);
}

}  // namespace gsedit

namespace gsedit {

ItemList ReadMoveList(const RomFile& rom, const RomLayout& layout) {
  return ReadNameList(rom, layout.Offset(Table::kMoveNames), kMoveCount);
}

std::unique_ptr<TableText> MoveNamesText(const TextSource& source) {
  // Static, so the description stays valid after this call returns. The lambda hands the list over
  // to names.moves by moving it.
  static constexpr NameListText kMoves{
      Table::kMoveNames, "attack", kMoveCount, ReadMoveList,
      [](TextNames& names, std::vector<RomBytes> list) { names.moves = std::move(list); }};
  return NameListTableText(source, kMoves);
}

}  // namespace gsedit
