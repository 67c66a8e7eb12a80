#!/usr/bin/env bash
# Level-up attack editor in a real terminal: Insert copies Pokémon 1's first
# pair, Delete removes Pokémon 2's last one, Esc packs the lists again and
# rewrites their pointers.
# usage: learnset_lists_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

POINTERS=0x427BD     # 251 addresses in bank 0x10, Pokémon 1's first
FIRST_LIST=0x429B3   # Pokémon 1's evolution list: 01 10 02 00, then its pairs
BANK_END=0x43FFF     # the last byte of bank 0x10

open_sample
step "the free space under Pokémon 1's list"
keys 5
wait_row 20 "Press Esc to save and quit, Q to quit without saving"
wait_row 5 "-   TACKLE"
wait_row 22 "Free space: 841 bytes"

step "Insert on the first level: a copy of the pair after it"
keys Down IC
wait_row 22 "Free space: 839 bytes"
wait_row 6 "-   TACKLE"
wait_row 7 "3   BONE SLAM"

step "Delete on Pokémon 2's last pair"
keys Up Up Up Right Up
wait_row 13 "32  ICE SLASH"
keys DC
wait_row_is 13 ""
wait_row 12 "29  DOUBLE WALL"
wait_row 22 "Free space: 841 bytes"
keys Escape
quit

# Pokémon 1's lists in place with the copy; Pokémon 2 two bytes later, its
# last pair gone; Pokémon 3 back at its old place (0x429E2, address 0x69E2).
expect_bytes $FIRST_LIST "01 10 02 00 01 21 01 21 03 31"
expect_bytes $POINTERS "b3 69 d0 69 e2 69"
expect_bytes 0x429D0 "00 01 3f 04 50 08 61 0d 72 13 83 1a 94 1b a5 1d b6 00 00 01 5e"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST $POINTERS $BANK_END
echo "PASS"
