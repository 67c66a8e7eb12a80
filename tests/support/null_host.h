#pragma once
// A frontend that shows nothing and has no keys: for drawing into a console
// whose state alone is checked.

#include <string>

#include "console/console.h"

namespace gsedit::testing {

class NullHost : public Host {
 public:
  void Present(const Console&) override {}
  std::string NextKey() override { return {}; }
  double Now() override { return 0; }
  void Sleep(double) override {}
};

}  // namespace gsedit::testing
