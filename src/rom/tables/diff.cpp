/*
 * Gives each compared image its printable names and gathers what the table modules find. A
 * DiffSide first locates its image's tables and then decodes the names into lists indexed by the
 * game's 1-based numbers, so later lookups are plain indexing. A DiffReport keeps a flag per byte
 * for claimed runs beside its text lines. DiffPointerTable shows how the two meet: claim the bytes
 * in both images, compare, and add a line only when something differs.
 */
#include "rom/tables/diff.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/utf8.h"
#include "core/hex.h"
#include "rom/tables/item_names.h"
#include "rom/tables/move_names.h"
#include "rom/tables/pokemon_names.h"
#include "text/encode.h"

namespace gsedit {
namespace {

// Shown game text (code page 437) as UTF-8.
std::string Utf8(std::string_view text) {
  std::string out;
  for (const char byte : text) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  return out;
}

}  // namespace

DiffSide::DiffSide(const RomFile& rom, GameVersion version)
    : rom_(rom),
      version_(version),
      layout_(LocateLayout(rom.bytes(), version)),
      table_(BuildCodeToText()),
      item_table_(BuildCodeToText()) {
  // Items decode through their own table, since this call changes it; table_ stays as built for
  // other text.
  HideItemFill(item_table_);
  const std::vector<RomBytes> records = ReadPokemonNames(rom_, layout_);
  pokemon_names_.resize(records.size());
  // Record 0 is skipped and its name stays empty. A name is cut at its first end code; a record
  // without one is shown whole.
  for (std::size_t n = 1; n < records.size(); ++n) {
    const auto end = std::find(records[n].begin(), records[n].end(), kCodeEnd);
    pokemon_names_[n] = Text(std::span(records[n].begin(), end));
  }
  // The empty first entry makes index 1 the first name.
  item_names_.emplace_back();
  for (const EndedText& name : ReadItemNames(rom_, layout_))
    item_names_.push_back(Utf8(DecodeText(item_table_, name.bytes).text));
  move_names_.emplace_back();
  for (const EndedText& name : ReadMoveNames(rom_, layout_))
    move_names_.push_back(Text(name.bytes));
}

std::string DiffSide::Text(std::span<const std::uint8_t> bytes) const {
  return Utf8(DecodeText(table_, bytes).text);
}

std::string DiffSide::PokemonName(int n) const {
  if (n < 1 || n > kPokemonCount) return "Pok\u00E9mon " + std::to_string(n);
  return pokemon_names_[static_cast<std::size_t>(n)];
}

std::string DiffSide::ItemName(int n) const {
  if (n < 1 || n > kItemNameCount) return "item " + std::to_string(n);
  return item_names_[static_cast<std::size_t>(n)];
}

std::string DiffSide::MoveName(int n) const {
  if (n < 1 || n > kMoveCount) return "attack " + std::to_string(n);
  return move_names_[static_cast<std::size_t>(n)];
}

void DiffReport::Claim(const OwnedBytes& runs) {
  for (const ByteRun& run : runs) {
    // A negative offset would wrap to a huge unsigned index.
    if (run.offset < 0) continue;
    const auto first = static_cast<std::size_t>(run.offset);
    // Clipped to the image: in 0x100 bytes, a run of 5 from 0xFE marks 0xFE and 0xFF.
    const auto end = std::min(claimed_.size(), first + static_cast<std::size_t>(run.count));
    for (std::size_t at = first; at < end; ++at) claimed_[at] = true;
  }
}

void DiffPointerTable(const std::string& what, Table table, const DiffSide& old_side,
                      const DiffSide& new_side, DiffReport& report) {
  const long long old_at = old_side.layout().Offset(table);
  const long long new_at = new_side.layout().Offset(table);
  if (old_at < 0 || new_at < 0) return;
  report.Claim({{old_at, 2 * kPokemonCount}, {new_at, 2 * kPokemonCount}});
  int changed = 0;
  for (int k = 0; k < 2 * kPokemonCount; k += 2) {
    // The comparison adds 0 or 1, so an address with both bytes changed counts once.
    changed += old_side.Byte(old_at + k) != new_side.Byte(new_at + k) ||
               old_side.Byte(old_at + k + 1) != new_side.Byte(new_at + k + 1);
  }
  if (changed > 0) {
    report.Line(what + ": " + std::to_string(changed) + " of " + std::to_string(kPokemonCount) +
                " addresses");
  }
}

std::string RawBytes(std::span<const std::uint8_t> bytes) {
  std::string text = "bytes";
  for (const std::uint8_t b : bytes) text += " " + Hex(b, 2);
  return text;
}

}  // namespace gsedit
