#!/usr/bin/env bash
# Wild Pokémon editor in a real terminal: a record chosen by its map's
# numbers, a level stepped, a species typed by name, a refused level; the two
# bytes of the slot in the file and nothing else.
# usage: wild_mons_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

open_sample
step "the first record of Johto grass"
keys B
wait_for "Wild Pokemon Editor"
wait_row 3 "Map: ROUTE_29 (group 24, map 3), record 1 of 61"

step "the record typed as group and number"
keys Down Enter
wait_for "Map (name, or group and number): "
type_text "3 44"
keys Enter
wait_row 3 "Map: ILEX_FOREST (group 3, map 44), record 2 of 61"

step "level 101 refused, the level stepped, a species typed"
keys Down Down Down Down Down Down Enter
wait_for "Level (1-100): "
type_text 101
keys Enter
wait_row 22 "Level must be 1 to 100: 101 was not taken."
keys Right Down Enter
wait_for "Pokemon (name or number 1-251): "
type_text bramblin
keys Enter
wait_row 7 "Slot 1 30%   L15  HARSLOT          L65  BRAMBLIN         L14  NIXTUFF"
keys Escape
quit

expect_bytes 0x2AB77 "41 01"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST 0x2AB77 0x2AB78
echo "PASS"
