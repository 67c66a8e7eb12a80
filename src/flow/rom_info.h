#pragma once
// gsedit --info FILE: what the program finds in an image, printed without
// opening the editors or writing a byte.

#include <cstdint>
#include <span>
#include <string>

namespace gsedit {

// The report for an image's bytes: the game and version, the language letter
// and, for each table, its offset and how it was found.
std::string RomInfoText(const std::string& name, std::span<const std::uint8_t> image);

// Reads the file (for reading only) and prints its report to stdout; a file
// that cannot be read gets a message on stderr. Returns the exit status.
int PrintRomInfo(const std::string& name);

}  // namespace gsedit
