#!/usr/bin/env bash
# The attack data and TM/HM list editors in a real terminal: Page Up and
# typed values land on TACKLE's bytes, TM01 takes TACKLE by name, an attack
# twice is refused; nothing else changes.
# usage: attack_editors_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

open_sample
step "TACKLE's power up ten, its accuracy typed as 85 %"
keys 9
wait_for "Attack Data Editor"
keys Enter
type_text tackle
keys Enter
wait_for "Attack:         33 TACKLE"
keys Down Down Down PPage
wait_for "Power           45"
keys Down Down Enter
type_text 85
keys Enter
wait_for "Accuracy        85 % (216)"
keys Escape
back_at_menu

step "TM01 by name; TM02's attack refused for TM01"
keys a
wait_for "TM/HM Editor"
keys Enter
type_text tackle
keys Enter
wait_for "TM01 TACKLE"
keys Enter
type_text "star kick"
keys Enter
wait_for "Refused: That attack is in the list already"
keys Escape
quit

# TACKLE: 21 00 23 00 F2 23 00 at 0x41BDE; TM01 at 0x11A66.
expect_bytes 0x41BDE "21 00 2d 00 d8 23 00"
expect_bytes 0x11A66 "21 14"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST \
  0x41BE0 0x41BE0 0x41BE2 0x41BE2 0x11A66 0x11A66
echo "PASS"
