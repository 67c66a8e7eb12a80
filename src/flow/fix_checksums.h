#pragma once
// gsedit --fix-checksums FILE: recomputes the header checksum, the global
// checksum and, where the image carries it, the Stadium block, and writes
// only the fields that changed.

#include <string>

#include "flow/program.h"

namespace gsedit {

// Returns the report (each changed value, old -> new, or that all held, then
// the backup and patch notes). Throws ProgramExit when the file cannot be
// opened, read or written.
std::string FixChecksums(const ProgramOptions& options);

}  // namespace gsedit
