#pragma once
// The Pokedex entries: the species kind, 0x50, height and weight (two 16-bit
// numbers), page 1, 0x50, page 2, 0x50. Crystal finds entry n through
// PokedexDataPointerTable (251 addresses, the bank by a rule of its own);
// Gold and Silver keep theirs from 0x1A0000, one after another, each bank of
// entries from its bank's start. Page text breaks its lines with 0x4E.

#include <optional>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/fields.h"
#include "rom/tables/text_form.h"

namespace gsedit {

// Gold and Silver's entries, where no pointer table leads to them, are
// counted from here.
inline constexpr long long kPokedexScanStart = 0x1A0000;
// The four banks the count walks through.
inline constexpr long long kPokedexScanEnd = kPokedexScanStart + 4 * kBankSize;

struct PokedexEntryBytes {
  long long kind = 0;  // the species kind text
  EndedText page1;     // starts four bytes after the kind's 0x50
  EndedText page2;
};

// One line of an entry's text: the bytes between two line or page ends.
struct PokedexLine {
  long long offset = 0;
  RomBytes bytes;
};

// The 0-based offset of entry n's kind text through the pointer table, or
// nothing when the layout has no pointer table.
std::optional<long long> PokedexEntryOffset(const RomFile& rom, const RomLayout& layout, int n);
// Entry n (1 to 251): through the pointer table where the layout has one,
// else by counting entries from kPokedexScanStart. Nothing when the file ends
// first.
std::optional<PokedexEntryBytes> ReadPokedexEntry(const RomFile& rom, const RomLayout& layout,
                                                  int n);
// Entries 1 to 251 (element 0 empty) in one walk where they are counted.
std::vector<std::optional<PokedexEntryBytes>> ReadPokedexEntries(const RomFile& rom,
                                                                 const RomLayout& layout);
// Page 1's lines, then page 2's.
std::vector<PokedexLine> PokedexLines(const PokedexEntryBytes& entry);
// Writes each line's new bytes over exactly the bytes it was read from, in
// one write; the line and page ends between them stay. Returns 0, or the
// number (from 1) of the first line whose new bytes are of another length
// (nothing is written then).
int WritePokedexLines(RomFile& rom, const std::vector<PokedexLine>& lines,
                      const std::vector<RomBytes>& new_bytes);

// An entry's kind, height and weight, and its lines, as the text form gives
// them.
struct PokedexText {
  RomBytes kind;
  int height = 0;  // feet and inches as one number: 204 is 2'04"
  int weight = 0;  // tenths of a pound
  std::vector<RomBytes> lines;
  bool operator==(const PokedexText&) const = default;
};
inline constexpr Field kPokedexHeightField{.name = "height", .width = 2, .max = 0xFFFF};
inline constexpr Field kPokedexWeightField{.name = "weight", .width = 2, .max = 0xFFFF};

PokedexText ReadPokedexText(const RomFile& rom, const PokedexEntryBytes& entry);
// Writes the kind and each line over exactly the bytes they were read from,
// and the height and weight, in one write. False, writing nothing, when the
// kind or a line is not of its old length.
bool WritePokedexText(RomFile& rom, const PokedexEntryBytes& entry, const PokedexText& text);

// The text form: pokedex N kind: "TEXT", pokedex N height: 204, pokedex N
// weight: 150, pokedex N line K: "TEXT" (page 1's lines, then page 2's); a
// kind or line keeps its length, a shorter text filled with blanks.
std::unique_ptr<TableText> PokedexEntriesText(const TextSource& source);

void DiffPokedexEntries(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);
void DiffPokedexPointers(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
