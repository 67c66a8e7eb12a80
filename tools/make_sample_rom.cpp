// Writes the synthetic sample image: make-sample-rom FILE
#include <cstdio>
#include <fstream>

#include "support/synthetic_rom.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample-rom FILE\n");
    return 2;
  }
  const auto rom = gsedit::fixture::BuildSyntheticRom();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
  return out ? 0 : 1;
}
