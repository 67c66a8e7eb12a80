#pragma once
// gsedit --diff OLD NEW: what differs between two images of the same game,
// one line per change in the game's terms. Each image's tables are found
// where its own code points; bytes no known table holds are told as runs.

#include <stdexcept>
#include <string>
#include <vector>

#include "rom/rom_file.h"

namespace gsedit {

// The exit status of a comparison that could not be made (as diff gives it).
inline constexpr int kDiffTrouble = 2;

// Two images that cannot be compared: different games, or not an image.
class DiffTrouble : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lines (UTF-8, no line ends) for two open images; empty when they are
// equal. Throws DiffTrouble.
std::vector<std::string> DiffImages(const RomFile& old_rom, const RomFile& new_rom);

// Opens both files for reading only, prints the lines to stdout, and returns
// 0 (equal), 1 (they differ) or 2 (trouble, with the reason on stderr).
int PrintRomDiff(const std::string& old_name, const std::string& new_name);

}  // namespace gsedit
