#include "frontends/terminal/terminal.h"
