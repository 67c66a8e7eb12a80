#pragma once
// Which game an image holds, from its cartridge header and its size.

#include <cstdint>
#include <span>

#include "rom/game_version.h"

namespace gsedit {

// The header bytes the identification reads: 0x134 to 0x14F.
inline constexpr int kHeaderLength = 0x1C;

struct Identity {
  GameVersion version = GameVersion::kUnknown;
  char language = 0;  // the game code's last letter ("E" for the English games)
  int revision = 0;   // the version byte 0x14C
};

// Gold and Silver: their title and the language "E". Crystal: "PM_CRYSTAL",
// the game code "BYTE", version 0 or 1. Anything else, another language or
// an image shorter than the games' 2 MiB is unknown.
Identity IdentifyImage(std::span<const std::uint8_t> header, long long file_size);

}  // namespace gsedit
