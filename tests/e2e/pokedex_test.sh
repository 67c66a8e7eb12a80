#!/usr/bin/env bash
# Pokédex entry editor in a real terminal: overwrite two characters of entry
# 1 and check that exactly those two bytes of its text changed.
# usage: pokedex_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

open_sample

# Entry 1 as the editor's scan finds it: the first 0x50 from 0x1A0000 ends
# its head; the text begins five bytes later, lines end in 0x4E. Lines 1 and
# 2 are decoded here (entry 1 holds plain codes only).
read -r -a CODES <<<"$(od -An -tu1 -v -j $((0x1A0000)) -N 256 "$ROM" | tr -s " \n" " ")"
i=0
while ((CODES[i] != 0x50)); do i=$((i + 1)); done
TEXT=$((0x1A0000 + i + 5))
i=$((i + 5))
decode_line() {  # decodes from CODES[i] to the next 0x4E into LINE
  LINE=""
  local c
  while ((CODES[i] != 0x4E)); do
    c=${CODES[i]}
    if ((c >= 0x80 && c <= 0x99 || c >= 0xA0 && c <= 0xB9)); then
      LINE+=$(printf "\\$(printf %03o $((c - 63)))")
    elif ((c == 0x7F)); then LINE+=" "
    elif ((c == 0xE8)); then LINE+="."
    elif ((c == 0xF4)); then LINE+=","
    elif ((c == 0xE3)); then LINE+="-"
    else fail "entry 1 should hold plain text only (code $c)"
    fi
    i=$((i + 1))
  done
  i=$((i + 1))
}
decode_line
LINE1=$LINE
LINE1_LENGTH=${#LINE1}
decode_line
LINE2=$LINE

step "entry 1 on the edit screen"
keys 2
wait_for "Enter pokedex number (enter nothing to cancel): "
type_text 1
keys Enter
wait_row 8 "Use arrow keys to navigate, use letter keys, space, . , and - to write."
wait_row 9 "When you have finished, press the Enter key."
wait_row 1 "$LINE1"
wait_row 2 "$LINE2"

step "type over the first character of lines 1 and 2"
type_text Q
keys Down Left
type_text x
wait_row 1 "Q${LINE1:1}"
wait_row 2 "x${LINE2:1}"
keys Enter
wait_for "Are you sure you would like to change the pokedex???"
keys y
wait_for "Enter pokedex number (enter nothing to cancel): "
keys Enter
quit

expect_bytes "$TEXT" "90"
expect_bytes $((TEXT + LINE1_LENGTH + 1)) "b7"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST "$TEXT" "$TEXT" \
  $((TEXT + LINE1_LENGTH + 1)) $((TEXT + LINE1_LENGTH + 1))
echo "PASS"
