#pragma once
// The evolution editor's main screen: one Pokemon's evolutions in words, the
// arrows step through the Pokemon, Enter changes an evolution, Escape leaves
// to save, Q leaves without saving.

#include <functional>

#include "console/console.h"
#include "editors/evolution_data.h"

namespace gsedit::evolution {

// Empty count of a drawing that a special record stopped.
inline constexpr int kSpecialMet = 6;

// Draws the whole screen for data.current over what is there, from row 1,
// and returns the empty count: the empty slots drawn, or kSpecialMet.
int DrawEvolutionBrowser(Console& console, const EvolutionData& data);

// How the screen was left.
enum class BrowserExit { kSave, kDiscard };

// Runs the screen until Escape (kSave) or Q (kDiscard: at once when nothing
// changed, else after a yes to the question); data.current is the Pokemon
// shown first. P, where `pictures` is given, shows the current Pokemon's
// pictures; the one they were left on is shown after.
BrowserExit EvolutionBrowser(Console& console, EvolutionData& data,
                             const std::function<int(int)>& pictures = {});

}  // namespace gsedit::evolution
