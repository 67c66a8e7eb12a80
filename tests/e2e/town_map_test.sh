#!/usr/bin/env bash
# Town map editor in a real terminal (half-block canvas): pick tile 1 in the
# Tools window, place it on both maps and check the map bytes.
# usage: town_map_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

CELL=$((0x91F52 + 1))         # the first map's cell (2, 1)
SECOND_CELL=$((0x920BB + 21))  # the second map's cell (2, 2)

open_sample
[[ "$(byte "$ROM" $CELL)" != 1 && "$(byte "$ROM" $SECOND_CELL)" != 1 ]] ||
  fail "the sample's cells already hold tile 1"
step "the canvas shows in half blocks"
keys 6
wait_for "▀"

step "select tile 1, place it at (2, 1)"
keys Down Space Tab Right Space
step "C: the second map, place it at (2, 2)"
keys c Down Space Escape
quit

expect_bytes $CELL "01"
expect_bytes $SECOND_CELL "01"
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST $CELL $CELL \
  $SECOND_CELL $SECOND_CELL
echo "PASS"
