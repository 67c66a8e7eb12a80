#pragma once
// The game an image holds, as the identification found it.

#include <string_view>

namespace gsedit {

enum class GameVersion { kGold, kSilver, kCrystal, kUnknown };

// The game's name after "Pokemon"; empty for an unknown image.
constexpr std::string_view GameVersionName(GameVersion version) {
  switch (version) {
    case GameVersion::kGold:
      return "Gold";
    case GameVersion::kSilver:
      return "Silver";
    case GameVersion::kCrystal:
      return "Crystal";
    case GameVersion::kUnknown:
      break;
  }
  return {};
}

}  // namespace gsedit
