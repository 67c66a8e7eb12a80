/*
 * Ends a RomFile through Close, whose body is empty.
 */
#include "flow/rom_file.h"

namespace gsedit {

RomFile::~RomFile() { Close(); }

void RomFile::Close() {}

}  // namespace gsedit
