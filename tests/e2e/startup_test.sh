#!/usr/bin/env bash
# Start-up in a real terminal: the file selector lists the folder and walks
# into a subfolder, Enter on the image opens the main menu, Q ends the
# program; a missing file on the command line gives the error screen.
# usage: startup_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"


mkdir -p "$WORK/top/roms"
sample "$WORK/top/roms/sample.gbc"
sample "$WORK/original.gbc"
: >"$WORK/top/notes.txt"

step "the selector lists the folder, directories first"
start "$WORK/top"
wait_row 2 "Use the up and down arrow keys to select a file/directory, then press enter"
wait_row 1 "$WORK/top"
# A folder: its name from column 1, "<DIR>" at column 16.
is_dir_row() { local line; line=$(row "$1"); [[ "$line" == "$2 "* && "${line:15:5}" == "<DIR>" ]]; }
is_dir_row 3 "." || fail "row 3 should be the folder ."
is_dir_row 4 ".." || fail "row 4 should be the folder .."
is_dir_row 5 "roms" || fail "row 5 should be the folder roms"
[[ "$(row 6)" == "notes    .txt"* && "$(row 6)" != *"<DIR>"* ]] || fail "row 6 should be notes.txt"
[[ -z "$(row 7 | tr -d ' ')" ]] || fail "row 7 should be blank"

step "Enter on a folder lists it"
keys Down Down Enter
wait_row 1 "$WORK/top/roms"
wait_row 5 "sample   .gbc"

step "Enter on the image shows the main menu"
keys Down Down Enter
wait_for "This rom has been detected as Pokémon Gold"
wait_row 5 "What would you like to edit?"
wait_row 13 "Q) Quit"
wait_row 15 "Please make a selection"
[[ ! -e "$WORK/top/roms/dir.tem" && ! -e "$WORK/top/dir.tem" ]] || fail "a dir.tem was left behind"

step "a second gsedit on the open image is refused and changes nothing"
cp "$WORK/top/roms/sample.gbc" "$WORK/at-menu.gbc"
FIRST=$PANE
start "$WORK/top/roms" sample.gbc
status=$(wait_exit)
[[ "$status" != 0 ]] || fail "the second gsedit must not report success"
wait_for "sample.gbc is open in another gsedit"
cmp -s "$WORK/at-menu.gbc" "$WORK/top/roms/sample.gbc" || fail "the second gsedit wrote into the file"
PANE=$FIRST

step "Q ends the program; only the credit patch changed"
row 15 | grep -q "Please make a selection" || fail "the first gsedit left its menu"
keys q
status=$(wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"
expect_changes_within "$WORK/original.gbc" "$WORK/top/roms/sample.gbc" $CREDIT_FIRST $CREDIT_LAST
[[ -n "$(changed_offsets "$WORK/original.gbc" "$WORK/top/roms/sample.gbc")" ]] ||
  fail "the credit patch was not written"

step "a missing file on the command line shows the error screen"
start "$WORK/top" missing.gbc
status=$(wait_exit)
wait_for "Error opening file: missing.gbc"
# The blank after the number cannot be told from an empty cell; no digit may follow.
screen | grep -qE '^The error code was 53( |$)' || fail "no line 'The error code was 53 '"
wait_for "Program terminated"
[[ "$status" != 0 ]] || fail "the error exit must not report success"
[[ ! -e "$WORK/top/missing.gbc" ]] || fail "missing.gbc was created"

step "a Silver image: the banner says so"
"$MAKE_SAMPLE_ROM" "$WORK/silver.gbc" POKEMON_SLVA
start "$WORK" silver.gbc
wait_row 3 "This rom has been detected as Pokémon Silver"
keys Q
status=$(wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"

step "an unknown title: the warning, N ends the program untouched"
"$MAKE_SAMPLE_ROM" "$WORK/other.gbc" POKEMON_GLDB
cp "$WORK/other.gbc" "$WORK/other-original.gbc"
start "$WORK" other.gbc
wait_row 1 "That is not a valid Pokemon Gold or Silver rom."
wait_row 3 "Continue anyway? (Y/N)"
keys n
status=$(wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"
cmp -s "$WORK/other.gbc" "$WORK/other-original.gbc" || fail "N must leave the file as it was"

step "an unknown title: Y warns, then the menu says UNKNOWN"
start "$WORK" other.gbc
wait_row 3 "Continue anyway? (Y/N)"
keys y
wait_for "WARNING: this may corrupt your game file."
wait_for "press any key"
keys Space
wait_row 3 "This rom has been detected as UNKNOWN"
keys q
status=$(wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"

echo "PASS"
