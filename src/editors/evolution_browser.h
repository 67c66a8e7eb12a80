#pragma once
// The evolution editor's main screen: one Pokemon's evolutions in words, the
// arrows step through the Pokemon, Enter changes an evolution, Escape leaves.

#include "console/console.h"
#include "editors/evolution_data.h"

namespace gsedit::evolution {

// Empty count of a drawing that a special record stopped.
inline constexpr int kSpecialMet = 6;

// Draws the whole screen for data.current over what is there, from row 1,
// and returns the empty count: the empty slots drawn, or kSpecialMet.
int DrawEvolutionBrowser(Console& console, const EvolutionData& data);

// Runs the screen until Escape; data.current is the Pokemon shown first.
void EvolutionBrowser(Console& console, EvolutionData& data);

}  // namespace gsedit::evolution
