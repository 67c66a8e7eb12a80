#pragma once
// The game an image holds, as the identification found it.

namespace gsedit {

enum class GameVersion { kGold, kSilver, kCrystal, kUnknown };

}  // namespace gsedit
