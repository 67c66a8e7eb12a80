#!/usr/bin/env bash
# Evolution editor in a real terminal: change Pokémon 1's level evolution
# (target and level), leave with Esc and check the record in the file.
# usage: evolution_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

RECORD=0x429B3  # Pokémon 1's evolution list: 01 10 02 00

open_sample
step "the browser shows Pokémon 1"
keys 7
wait_row 1 "                                 EVOLUTION EDITOR"
wait_row 8 "POKEMON #1 - BRAMBLIN"
wait_row 10 "At level 16 it will evolve into CINBLIN"
keys Right
wait_row 8 "POKEMON #2 - CINBLIN"
keys Left
wait_row 8 "POKEMON #1 - BRAMBLIN"

step "the change dialog: type kept, target 3, level 20"
keys Enter
wait_row 16 "Current evolution type: Level"
keys Enter
wait_for "Use the left and right arrow keys to select a new pokemon"
wait_row 19 "Pokemon #2 - CINBLIN"
keys Right
wait_row 19 "Pokemon #3 - DROBLIN"
keys Enter
wait_for "Please type in a new level (1-100)"
type_text 20
keys Enter
wait_row 10 "At level 20 it will evolve into DROBLIN"
keys Escape
quit

expect_bytes $RECORD "01 14 03 00"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST $((RECORD + 1)) $((RECORD + 2))
echo "PASS"
