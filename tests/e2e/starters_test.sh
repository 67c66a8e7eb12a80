#!/usr/bin/env bash
# Starting Pokémon editor in a real terminal: refused and accepted numbers,
# the three bytes in the file.
# usage: starters_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

open_sample
step "the stored starters"
keys 4
wait_for "Current starting Pokémon are numbers 155 158 and 152!"
keys y
wait_for "It must be a valid number from 1 to 251"

step "252 is refused, 2.5 is written as 2"
wait_for "First Pokémon: "
type_text 252
keys Enter
type_text 1
keys Enter
wait_for "Second Pokémon: "
type_text 251
keys Enter
wait_for "Third Pokémon: "
type_text 2.5
keys Enter
wait_for "Are you sure? (Y/N)"
keys y
quit

expect_bytes 0x1800F6 "01"
expect_bytes 0x180138 "fb"
expect_bytes 0x180174 "02"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST \
  0x1800F6 0x1800F6 0x180138 0x180138 0x180174 0x180174
echo "PASS"
