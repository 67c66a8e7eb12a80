#pragma once
// The real terminal frontend (ncursesw).

#include "console/console.h"

namespace gsedit {

class TerminalHost;

}  // namespace gsedit
