#!/usr/bin/env bash
# Trainer editor in a real terminal: FALKNER's party grown by a copy of its
# first Pokémon, saved with Esc from the classes: his party and every later
# party and class pointer move by two bytes.
# usage: trainers_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

POINTERS=0x3993E   # the class pointers, class 1 first
FALKNER=0x399C2    # the first party: FALKNER, 0x50, type 0, (7, 16), (9, 17), 0xFF
PARTIES_END=0x3A55C

open_sample
step "the classes, then FALKNER's party"
keys c
wait_row 2 "Trainer classes"
wait_row 4 "1   LEADER        1 trainer"
keys Enter
wait_row 4 "1   FALKNER     level, species  2 Pokemon"
keys Enter
wait_row 4 "Name: FALKNER"
wait_row 7 "1  Level 7   16 SKOBLIN"

step "a copy of the first Pokémon put in after it"
keys Down Down IC
wait_row 9 "2  Level 7   16 SKOBLIN"
wait_row 11 "3  Level 9   17 TAVBLIN"
wait_row 22 "Free space: 6818 bytes"
keys Escape Escape Escape
quit

expect_bytes $FALKNER "85 80 8b 8a 8d 84 91 50 00 07 10 07 10 09 11 ff"
expect_bytes $((POINTERS + 2)) "d2 59"  # class 2: 0x59D0 before, two bytes on
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST $POINTERS $((PARTIES_END + 1))
echo "PASS"
