#!/usr/bin/env bash
# Base stats editor in a real terminal: Pokémon 1's speed one up, TM01 and
# HM07 learnt (Page Down, Tab and Space as the terminal sends them), saved
# with Esc; only those three bytes change.
# usage: base_stats_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

BULBASAUR=0x51B0B  # its 32-byte record

open_sample
step "Pokémon 1's record"
keys 8
wait_row 1 "Base Stats Editor"
wait_row 2 "Pokemon name: BRAMBLIN"
wait_row 8 "Speed            45"

step "speed 45 to 46, through 56 and back with Page Up and Page Down"
keys Down Down Down Down PageUp Right PageDown
wait_row 8 "Speed            46"

step "TM01 and HM07 in the grid"
keys Tab
wait_row 1 "Base Stats Editor: TMs and HMs"
keys Down Space Right Right Right Down Down Down Down Down Down Down Down Down Down Down Space
wait_for "x HM07"
keys Escape
quit

expect_bytes $((BULBASAUR + 4)) "2e"
expect_bytes $((BULBASAUR + 24)) "27"
expect_bytes $((BULBASAUR + 31)) "01"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST $((BULBASAUR + 4)) $((BULBASAUR + 4)) \
  $((BULBASAUR + 24)) $((BULBASAUR + 24)) $((BULBASAUR + 31)) $((BULBASAUR + 31))
echo "PASS"
