#include "editors/editors.h"
#include "editors/evolution_browser.h"
#include "editors/evolution_data.h"
#include "editors/picture_view.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"

namespace gsedit {

// Loads every list and name afresh on each entry, so a second visit shows what
// the first one wrote; the lists reach the ROM only on Escape, never on Q.
void EvolutionEditor(Session& session) {
  if (!TablesThere(session, {Table::kPokemonNames, Table::kItemNames, Table::kEvosAttacksPointers,
                             Table::kEvosAttacks}))
    return;
  Console& console = session.console;
  console.ClearScreen();
  console.PrintLine("Please wait...");
  evolution::EvolutionData data;
  evolution::LoadEvolutionData(session.rom, data, session.layout);
  data.current = 1;
  const evolution::BrowserExit exit = evolution::EvolutionBrowser(
      console, data, [&](int species) { return PictureView(session, species); });
  console.ClearScreen();
  if (exit == evolution::BrowserExit::kSave && MayWrite(session))
    evolution::SaveEvolutionTable(session.rom, data);
}

}  // namespace gsedit
