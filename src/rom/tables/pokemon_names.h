#pragma once
// PokemonNames: 256 ten-byte records, Pokemon 1 first; a name shorter than
// ten codes is filled with 0x50.

#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/fields.h"
#include "rom/tables/owned_bytes.h"
#include "rom/tables/text_form.h"

namespace gsedit {

inline constexpr int kPokemonNameLength = 10;  // bytes of one record

inline constexpr Field kPokemonNameField{"name", kPokemonNameLength, 1, kPokemonNameLength};

// The 0-based offset of Pokemon n's record (n from 1).
long long PokemonNameOffset(const RomLayout& layout, int n);
// Pokemon n's whole record; bytes past the file's end read as 0.
RomBytes ReadPokemonName(const RomFile& rom, const RomLayout& layout, int n);
// The records of Pokemon 1 to 251 (element 0 empty), each cut at the file's end.
std::vector<RomBytes> ReadPokemonNames(const RomFile& rom, const RomLayout& layout);
// Writes Pokemon n's record: the codes (ten at most) and 0x50 after them.
void WritePokemonName(RomFile& rom, const RomLayout& layout, int n, RomBytes codes);

OwnedBytes PokemonNameBytes(const RomLayout& layout);
void DiffPokemonNames(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

// The text form: pokemon N name: "TEXT", the codes before the record's 0x50.
std::unique_ptr<TableText> PokemonNamesText(const TextSource& source);

}  // namespace gsedit
