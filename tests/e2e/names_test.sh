#!/usr/bin/env bash
# Pokémon name editor in a real terminal: rename Pokémon 1 and check the
# ten-byte record in the file.
# usage: names_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

RECORD=0x1B0B74  # Pokémon 1's name

open_sample
step "number 1 shows the stored name"
keys 1
wait_for "Enter Pokédex Number: "
type_text 1
keys Enter
wait_row 2 "Pokémon number 1 has been detected as BRAMBLIN"
keys y
wait_row 5 "BRAMBLIN█"

step "retype it and confirm"
# Terminals send Backspace as 127 or as 8 (Ctrl+H): both remove a letter.
for _ in 1 2 3 4 5 6 7; do keys BSpace; done
keys C-h
wait_row 5 "█"
type_text "Mew Two"
wait_row 5 "Mew Two█"
keys Enter
wait_row 7 "Are you sure you would like to change BRAMBLIN to Mew Two?"
keys y
wait_row 8 "The name has been changed"
keys Space

step "number 29 shows its sign; a typed sign, a two-key form and a digit"
RECORD29=$((RECORD + 10 * 28))
wait_for "Please make a selection"
keys 1
wait_for "Enter Pokédex Number: "
type_text 29
keys Enter
wait_row 2 "Pokémon number 29 has been detected as NIBLIN♀"
keys y
wait_row 5 "NIBLIN♀█"
for _ in 1 2 3 4 5 6 7; do keys BSpace; done
type_text "NIDORAN♂^f2"
wait_row 5 "NIDORAN♂♀2█"
keys Enter
wait_row 7 "Are you sure you would like to change NIBLIN♀ to NIDORAN♂♀2?"
keys y
wait_row 8 "The name has been changed"
keys Space
quit

# M e w, the game's blank, T w o, then 0x50 to ten bytes.
expect_bytes $RECORD "8c a4 b6 7f 93 b6 ae 50 50 50"
# N I D O R A N, the male and female signs, the digit 2.
expect_bytes $RECORD29 "8d 88 83 8e 91 80 8d ef f5 f8"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST $RECORD $((RECORD + 9)) \
  $RECORD29 $((RECORD29 + 9))
echo "PASS"
