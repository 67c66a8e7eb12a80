#!/usr/bin/env bash
# The README's first run, key for key: gsedit started with no argument in a
# folder holding the sample image (as make run does in build/demo/), the
# image picked in the file selector, Pokémon 25 renamed SPARKY, Q. The
# record must hold the new name and nothing else may change but the credit.
# usage: first_run_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

RECORD=$((0x1B0B6A + 10 * 25))  # Pokémon 25's ten-byte name

# The README tells these very steps; a change there must come here too.
README="$(dirname "$0")/../../README.md"
for said in 'Press Down twice' 'type `25`' 'detected as FENDER' 'Backspace six times, type `SPARKY`' 'Press `Q`'; do
  grep -qF -- "$said" "$README" || fail "the README's first run no longer says: $said"
done

mkdir -p "$WORK/demo"
ROM="$WORK/demo/sample.gbc"
sample "$ROM"
sample "$WORK/original.gbc"

step "the file selector lists the folder: ., .., sample.gbc"
start "$WORK/demo"
wait_row 1 "$WORK/demo"
wait_row 2 "Use the up and down arrow keys to select a file/directory, then press enter"
wait_row 5 "sample   .gbc"
[[ "$(row 3)" == ".  "* && "$(row 4)" == "..  "* ]] || fail "rows 3 and 4 should be . and .."

step "Down, Down, Enter picks sample.gbc: the main menu"
keys Down Down Enter
wait_row 3 "This rom has been detected as Pokémon Gold"
back_at_menu

step "1, 25, Enter: the name editor shows the stored name"
keys 1
wait_for "Enter Pokédex Number: "
type_text 25
keys Enter
wait_row 2 "Pokémon number 25 has been detected as FENDER"
keys y
wait_row 5 "FENDER█"

step "Backspace six times, SPARKY, Enter, Y"
for _ in 1 2 3 4 5 6; do keys BSpace; done
wait_row_is 5 "█"
type_text SPARKY
wait_row 5 "SPARKY█"
keys Enter
wait_row 7 "Are you sure you would like to change FENDER to SPARKY?"
keys y
wait_row 8 "The name has been changed"

step "a key back to the menu, Q ends with status 0"
keys Space
quit

# S P A R K Y in the games' code, then 0x50 to ten bytes.
expect_bytes $RECORD "92 8f 80 91 8a 98 50 50 50 50"
expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST $RECORD $((RECORD + 9))
ls "$WORK/demo" | grep -qvx "sample.gbc" && fail "files were left beside the image: $(ls "$WORK/demo")"
echo "PASS"
