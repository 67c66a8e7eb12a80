#pragma once
// Texts ended by 0x50, one after another: the item and attack names and the
// Pokedex pages. The game finds text k of such a list by counting 0x50 codes
// from the list's start.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/rom_reader.h"
#include "rom/tables/diff.h"
#include "rom/tables/owned_bytes.h"

namespace gsedit {

using RomBytes = std::vector<std::uint8_t>;

struct EndedText {
  long long offset = 0;  // 0-based offset of the first byte
  RomBytes bytes;        // the bytes before the 0x50
  bool ended = false;    // false: the file or the table's bank ended first
};

// Reads up to the next byte `end` and passes it.
EndedText ReadUntil(RomReader& reader, std::uint8_t end);
// Reads up to the next 0x50 and passes it.
EndedText ReadEndedText(RomReader& reader);
// `count` texts one after another from `offset`, inside its bank; past the
// file's or the bank's end they are empty (there, not ended).
std::vector<EndedText> ReadEndedTexts(const RomFile& rom, long long offset, int count);

// The bytes of a text and its 0x50.
ByteRun TextBytes(const EndedText& text);
OwnedBytes TextsBytes(const std::vector<EndedText>& texts);

// "<what> N name: OLD -> NEW" for each name that differs; claims both lists.
void DiffNameLists(const std::string& what, const std::vector<EndedText>& old_texts,
                   const std::vector<EndedText>& new_texts,
                   const std::function<std::string(const DiffSide&, int)>& name_of,
                   const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
