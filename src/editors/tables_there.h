#pragma once
// The one check at every editor's entry: the tables it reads and writes are
// in the image (each passed its check for sense when the layout was
// located). Where one is not, the screen says so and the editor returns
// having read and written nothing; the main menu and the other editors go on.

#include <initializer_list>
#include <string>

#include "editors/editors.h"
#include "rom/layout.h"

namespace gsedit {

// Whether every one of the tables is there; else the notice, waiting for a key.
inline bool TablesThere(Session& session, std::initializer_list<Table> tables) {
  for (const Table table : tables) {
    if (session.layout[table].available()) continue;
    Console& console = session.console;
    console.ClearScreen();
    console.PrintLine("Not available: " + std::string(TableName(table)) +
                      " was not found in this image.");
    console.PrintLine("Nothing was written. Press any key.");
    console.WaitKey();
    return false;
  }
  return true;
}

}  // namespace gsedit
