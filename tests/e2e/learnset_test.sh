#!/usr/bin/env bash
# Level-up attack editor in a real terminal: change Pokémon 1's first level
# and attack, save with Esc and check the two bytes.
# usage: learnset_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

FIRST_PAIR=0x429B7  # Pokémon 1's first (level, attack): 1, 0x21
REGION_END=0x43FFF

open_sample
step "Pokémon 1's list"
keys 5
wait_row 20 "Press Esc to save and quit, Q to quit without saving"
wait_row 1 "Attack Editor"
wait_row 2 "Pokemon name: BRAMBLIN"
wait_row 3 "Number:  1"
wait_row 5 "-   TACKLE"

step "level 1 to 2, attack 33 (TACKLE) to 34"
keys Down Right Down Right
wait_row 5 "2   IRON PUNCH"
keys Escape
quit

expect_bytes $FIRST_PAIR "02 22"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST $FIRST_PAIR $((FIRST_PAIR + 1))
echo "PASS"
