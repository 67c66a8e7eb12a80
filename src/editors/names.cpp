#include "editors/editors.h"

namespace gsedit {

void NameEditor(Session& session) {
  session.console.ClearScreen();
  session.console.PrintLine("Not built yet.");
  session.console.WaitKey();
}

}  // namespace gsedit
