#pragma once
// The bytes a table holds in an image, as runs, so that --diff and the
// checks of the tests can tell which bytes belong to no table.

#include <vector>

namespace gsedit {

struct ByteRun {
  long long offset = 0;  // 0-based
  long long count = 0;
};

using OwnedBytes = std::vector<ByteRun>;

}  // namespace gsedit
