#pragma once
// SHA-1 of an image, as the text form's header names the image it was made
// from (the digest the games' checksum lists use).

#include <cstdint>
#include <span>
#include <string>

namespace gsedit {

// The 40 lowercase hex digits of the bytes' SHA-1.
std::string Sha1Hex(std::span<const std::uint8_t> bytes);

}  // namespace gsedit
