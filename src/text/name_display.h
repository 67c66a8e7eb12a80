#pragma once
// One byte of a Pokemon, item or attack name as the evolution and level-up
// attack editors show it: as the name, item and Pokedex editors do
// (BuildCodeToText).

#include <cstdint>
#include <string>

namespace gsedit {

std::string NameDisplayForm(std::uint8_t code);

// An item name's byte: the fill 0x4E that older versions of this program
// wrote shows nothing, as in the item editor.
std::string ItemNameDisplayForm(std::uint8_t code);

}  // namespace gsedit
