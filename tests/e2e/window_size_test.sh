#!/usr/bin/env bash
# The window's size, changed while gsedit runs: too small a window shows a
# notice instead of the screen, a large one the screen at the top left, and
# the program goes on where it was whenever the window fits again.
# usage: window_size_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run"
ROM="$WORK/run/sample.gbc"
sample "$ROM"
sample "$WORK/original.gbc"

step "too small at the start: the notice"
start_sized 60 20 "$WORK/run" sample.gbc
wait_row 1 "gsedit needs a window of at least 80 x 25."
wait_row 2 "This one is 60 x 20: please enlarge it."

step "keys typed under the notice are dropped"
# At the main menu these would set the three starters to 1, 4 and 7.
for key in 4 y 1 Enter 4 Enter 7 Enter y; do keys "$key"; done
settle
wait_row 1 "gsedit needs a window of at least 80 x 25."

step "enlarged to 80 x 25: the main menu, untouched"
resize 80 25
wait_row 15 "Please make a selection"
wait_row 3 "This rom has been detected as Pokémon Gold"
settle
wait_row 15 "Please make a selection"
expect_bytes 0x1800F6 "9b"
expect_bytes 0x180138 "9e"
expect_bytes 0x180174 "98"
expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST

step "larger: the screen stays at the top left"
resize 100 30
settle
wait_row 3 "This rom has been detected as Pokémon Gold"
wait_row 15 "Please make a selection"
! screen | grep -q "please enlarge" || fail "a larger window must not show the notice"
[[ "$(row 3 | cut -c 81-)" =~ ^\ *$ ]] || fail "columns 81 on should be empty"
[[ -z "$(screen | sed -n '26,30p' | tr -d ' \n')" ]] || fail "rows 26 on should be empty"

step "one column too narrow: the notice again; back to 80 x 25, the program goes on"
resize 79 25
wait_row 2 "This one is 79 x 25: please enlarge it."
resize 80 25
wait_row 15 "Please make a selection"
keys 4
wait_for "Current starting Pokémon are numbers 155 158 and 152!"
keys n
quit

step "Ctrl+C under the notice still ends the program"
start_sized 60 20 "$WORK/run" sample.gbc
wait_row 1 "gsedit needs a window of at least 80 x 25."
keys C-c
status=$(wait_exit)
[[ "$status" == 130 ]] || fail "exit status $status"
echo "PASS"
