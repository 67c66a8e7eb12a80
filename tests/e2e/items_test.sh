#!/usr/bin/env bash
# Item name editor in a real terminal: browse, rename item 1 within its
# length and check that the later names moved up and the list kept its end.
# usage: items_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

NAME=0x1B0000  # item 1's name, MARBLE

open_sample
# One arrow press at a time, as a user types: each must move the browser by
# one name. (Keys that pile up within one cycle are dropped, but a key that
# arrives while the browser waits for input is no pile-up.)
step "browse the item names"
keys 3
wait_row 5 "                             MARBLE"
keys Right
wait_row 5 "                             BLUE STONE"
keys Left
wait_row_is 5 "                             MARBLE"

step "rename MARBLE to GEM"
keys Space
wait_row 12 "Use the delete key to remove the letters, type in the new item name using"
wait_row 10 "         MARBLE█"
for _ in 1 2 3 4 5 6; do keys BSpace; done
wait_row 10 "         █"
type_text "GEMSTONE"  # two letters past the budget of six are dropped
wait_row 10 "         GEMSTO█"
keys BSpace BSpace BSpace
wait_row 10 "         GEM█"
keys Enter
wait_for "Are you sure you want to change this item? (Y/N)"
keys y
quit

# G E M and its 0x50, BLUE STONE right behind it; the last name (HM07) three
# bytes up, three 0x50 after it, and the list's end where it was.
LIST_END=0x1B08DE
expect_bytes $NAME "86 84 8c 50 81 8b 94 84 7f 92 93 8e 8d 84 50"
expect_bytes $((LIST_END - 8)) "87 8c f6 fd 50 50 50 50 8b"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST $NAME $((LIST_END - 1))
echo "PASS"
