#!/usr/bin/env bash
# Pokédex entry editor in a real terminal: overwrite two characters of entry
# 1 and check that exactly those two bytes of its text changed.
# usage: pokedex_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

open_sample

# Entry 1 as the editor's scan finds it: the first 0x50 from 0x1A0000 ends
# its head; the text begins five bytes later. Prints the text's offset, the
# length of line 1 and the text of lines 1 and 2 (plain codes only).
read -r TEXT LINE1_LENGTH LINE1 LINE2 < <(python3 - "$ROM" <<'PY'
import sys
rom = open(sys.argv[1], "rb").read()
text = rom.index(0x50, 0x1A0000) + 5
page = rom[text:rom.index(0x50, text)]
lines = page.split(bytes([0x4E]))
def show(line):
    out = ""
    for b in line:
        if 0x80 <= b <= 0x99 or 0xA0 <= b <= 0xB9: out += chr(b - 63)
        elif b == 0x7F: out += " "
        elif b == 0xE8: out += "."
        elif b == 0xF4: out += ","
        elif b == 0xE3: out += "-"
        else: sys.exit("entry 1 should hold plain text only")
    return out.replace(" ", "_")
print(text, len(lines[0]), show(lines[0]), show(lines[1]))
PY
)
LINE1=${LINE1//_/ }
LINE2=${LINE2//_/ }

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
