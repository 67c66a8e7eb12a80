#!/usr/bin/env bash
# Starting Pokémon editor in a real terminal: refused and accepted numbers,
# each ball's picture, cry, name and gift bytes in the file.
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

# Each ball's script: picture, cry, name and gift, 18, 16 and 5 bytes before it.
expect_bytes 0x1800E4 "01 83 01 00 48 4c 6a 5b 53 09 3e 41 40 01 03 4c 8f 2d 01 05"
expect_bytes 0x180126 "fb 83 fb 00 48 4c 6a 5b 53 09 3e 41 40 fb 03 4c 8f 2d fb 05"
expect_bytes 0x180162 "02 83 02 00 48 4c 6a 5b 53 09 3e 41 40 02 03 4c 8f 2d 02 05"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST \
  0x1800E4 0x1800E4 0x1800E6 0x1800E6 0x1800F1 0x1800F1 0x1800F6 0x1800F6 \
  0x180126 0x180126 0x180128 0x180128 0x180133 0x180133 0x180138 0x180138 \
  0x180162 0x180162 0x180164 0x180164 0x18016F 0x18016F 0x180174 0x180174
echo "PASS"
