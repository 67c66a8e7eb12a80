#include "flow/program.h"

namespace gsedit {

int RunProgram(Console& console, const ProgramOptions&) {
  console.ClearScreen();
  console.PrintLine("gsedit");
  console.WaitKey();
  return kExitOk;
}

}  // namespace gsedit
