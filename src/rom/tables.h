#pragma once
// Every table module of the games' data, for the code that reaches several.

#include "rom/changed_bytes.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/copyright_gfx.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/evos_attacks.h"
#include "rom/tables/item_names.h"
#include "rom/tables/move_names.h"
#include "rom/tables/pokedex_entries.h"
#include "rom/tables/pokemon_names.h"
#include "rom/tables/starters.h"
#include "rom/tables/town_map.h"
