// apply-test-patch SOURCE PATCH OUT: applies a .bps or .ips patch with the
// tests' own appliers, for the end-to-end tests.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/patch_readers.h"

namespace {

// A path that cannot be opened raises no error here: the iterators are at their end at once and
// the result is empty.
std::vector<std::uint8_t> Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Exit status 2 means wrong arguments, 1 a bad patch or an output stream in a failed state.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SOURCE PATCH OUT\n", argv[0]);
    return 2;
  }
  const std::string patch_name = argv[2];
  try {
    const auto source = Read(argv[1]);
    const auto patch = Read(argv[2]);
    // The ending alone decides, in lower case: a patch not named .bps goes to the IPS applier,
    // whatever its bytes hold.
    const auto target = patch_name.ends_with(".bps") ? gsedit::testing::ApplyBps(source, patch)
                                                     : gsedit::testing::ApplyIps(source, patch);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(target.data()),
              static_cast<std::streamsize>(target.size()));
    return out ? 0 : 1;
  } catch (const gsedit::testing::BadPatch& bad) {
    std::fprintf(stderr, "bad patch: %s\n", bad.what());
    return 1;
  }
}
