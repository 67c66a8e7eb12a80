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

// Opens the file as a read-only RomFile (a regular file within the size
// limit, under a shared lock) and prints its report to stdout; a file it
// refuses or cannot read gets the RomError's message on stderr and status 1.
// Returns the exit status.
int PrintRomInfo(const std::string& name);

}  // namespace gsedit
