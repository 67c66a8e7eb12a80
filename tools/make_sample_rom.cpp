// Writes the synthetic sample image: make-sample-rom FILE [TITLE]
// The image holds made-up game data at the real offsets, so the whole program
// can be tried without a ROM of one's own. An existing file is never
// overwritten: FILE could be someone's real ROM.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/synthetic_rom.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    // A leading "-" is an option, never a file name ("./-x" names such a file).
    std::fprintf(stderr, "usage: make-sample-rom FILE [TITLE]\n");
    return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  gsedit::fixture::RomSpec spec;
  if (argc == 3) spec.title = argv[2];
  const auto rom = gsedit::fixture::BuildSyntheticRom(spec);

  const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "make-sample-rom: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::size_t done = 0;
  while (done < rom.size()) {
    const ssize_t n = ::write(fd, rom.data() + done, rom.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "make-sample-rom: %s: %s\n", argv[1], std::strerror(errno));
      ::close(fd);
      ::unlink(argv[1]);
      return 1;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    std::fprintf(stderr, "make-sample-rom: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  return 0;
}
