#pragma once
// The names of the maps, (group, number) as the games' wild records and map
// headers give them.

#include <span>
#include <string>
#include <string_view>

#include "rom/game_version.h"

namespace gsedit {

// The map's constant name ("ROUTE_29"); empty for a (group, map) the version
// does not have. Gold's names for an unknown image.
std::string_view MapName(GameVersion version, int group, int map);
// The name, or "MAP 24:3" for a map without one.
std::string MapLabel(GameVersion version, int group, int map);

}  // namespace gsedit
