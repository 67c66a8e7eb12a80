#include "rom/tables.h"

#include <algorithm>

namespace gsedit {}  // namespace gsedit
