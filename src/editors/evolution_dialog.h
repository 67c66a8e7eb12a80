#pragma once
// Changes one evolution of a Pokemon: which slot (when it has several), then
// the new type, target and parameter. Each choice goes into the table at once;
// the ROM is written only when the editor is left.

#include "console/console.h"
#include "editors/evolution_data.h"

namespace gsedit::evolution {

// Runs below the browser's last drawing (rows 16 to 20, the browser's help
// rows blanked first) for data.current, whose slots 1 to evolutions hold
// records it edits (Editable), and ends by clearing the screen.
void EvolutionChangeDialog(Console& console, EvolutionData& data, int evolutions);

}  // namespace gsedit::evolution
