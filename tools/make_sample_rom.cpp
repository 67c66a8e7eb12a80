// Writes the synthetic sample image: make-sample-rom [--layout L] FILE [TITLE]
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

namespace {

constexpr const char* kUsage =
    "usage: make-sample-rom [--layout LAYOUT] FILE [TITLE]\n"
    "Writes a synthetic image with made-up game data to FILE, which must not exist.\n"
    "  --layout gold     Gold's header and offsets (the default)\n"
    "  --layout silver   the same data with Silver's header\n"
    "  --layout crystal  Crystal's header, every table at Crystal's offsets\n"
    "  --layout shifted  Gold with tables moved as in a hack built from the disassembly\n"
    "  TITLE             12 header bytes written at 0x134 instead of the layout's\n";

bool ParseLayout(const char* name, gsedit::fixture::Layout& layout) {
  using gsedit::fixture::Layout;
  const std::string n = name;
  if (n == "gold")
    layout = Layout::kGold;
  else if (n == "silver")
    layout = Layout::kSilver;
  else if (n == "crystal")
    layout = Layout::kCrystal;
  else if (n == "shifted")
    layout = Layout::kShiftedGold;
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  gsedit::fixture::RomSpec spec;
  int first = 1;
  if (argc >= 3 && std::strcmp(argv[1], "--layout") == 0) {
    if (!ParseLayout(argv[2], spec.layout)) {
      std::fprintf(stderr, "make-sample-rom: unknown layout \"%s\"\n%s", argv[2], kUsage);
      return 2;
    }
    first = 3;
  }
  const int rest = argc - first;
  if (rest < 1 || rest > 2 || argv[first][0] == '-') {
    // A leading "-" is an option, never a file name ("./-x" names such a file).
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (rest == 2) spec.title = argv[first + 1];
  const char* file = argv[first];
  const auto rom = gsedit::fixture::BuildSyntheticRom(spec);

  const int fd = ::open(file, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "make-sample-rom: %s: %s\n", file, std::strerror(errno));
    return 1;
  }
  std::size_t done = 0;
  while (done < rom.size()) {
    const ssize_t n = ::write(fd, rom.data() + done, rom.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "make-sample-rom: %s: %s\n", file, std::strerror(errno));
      ::close(fd);
      ::unlink(file);
      return 1;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    std::fprintf(stderr, "make-sample-rom: %s: %s\n", file, std::strerror(errno));
    return 1;
  }
  return 0;
}
