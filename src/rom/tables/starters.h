#pragma once
// The three starter balls in Elm's lab. Each ball's script shows the
// Pokemon's picture, plays its cry, prints its name and gives it, each from a
// species byte of its own; the gift is the one the game keeps.

#include <array>
#include <cstdint>

#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/diff.h"
#include "rom/tables/fields.h"
#include "rom/tables/owned_bytes.h"
#include "rom/tables/text_form.h"

namespace gsedit {

inline constexpr Field kStarterField{
    .name = "species", .min = 1, .max = kPokemonCount, .refers = Refers::kPokemon};

// The species each ball gives.
std::array<int, kStarterCount> ReadStarters(const RomFile& rom, const RomLayout& layout);
// The three gift bytes, and each ball's picture, cry and name bytes that held
// the same species as its gift (a hack that set them apart keeps them), in
// one write over their span.
void WriteStarters(RomFile& rom, const RomLayout& layout,
                   const std::array<std::uint8_t, kStarterCount>& species);

// The text form: starter K: N "NAME", balls 1 to 3 as the lab lays them out.
std::unique_ptr<TableText> StartersText(const TextSource& source);

OwnedBytes StarterBytes(const RomLayout& layout);
void DiffStarters(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report);

}  // namespace gsedit
