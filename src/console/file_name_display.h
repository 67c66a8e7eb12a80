#pragma once
// File names come from the host as UTF-8 (or as any bytes); the screen shows
// code page 437. Every character becomes one glyph, and no byte of a name can
// reach the screen as a control character.

#include <string>
#include <string_view>

namespace gsedit {

// One code page 437 byte per character of the name, by the console's table
// (UnicodeToCp437): printable ASCII as is, characters code page 437 has (a
// non-breaking space is 0xFF, shown as a blank), "?" for everything else
// (control characters, invalid UTF-8 bytes, characters it lacks).
std::string FileNameForDisplay(std::string_view host_name);

// The name for a message on the host's own (UTF-8) terminal: valid UTF-8 is
// kept; control characters and invalid bytes become "?".
std::string FileNameForMessage(std::string_view host_name);

}  // namespace gsedit
