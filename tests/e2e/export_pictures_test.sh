#!/usr/bin/env bash
# gsedit --export-pictures FILE DIR: every picture as a PNG file named as the
# disassembly names it, the count on stdout, nothing written into FILE; a
# usage error without DIR.
# usage: export_pictures_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

"$MAKE_SAMPLE_ROM" --layout crystal "$WORK/crystal.gbc"
cp "$WORK/crystal.gbc" "$WORK/before.gbc"
"$GSEDIT" --export-pictures "$WORK/crystal.gbc" "$WORK/pics" >"$WORK/out" 2>"$WORK/err" ||
  fail "--export-pictures: exit $?: $(cat "$WORK/err")"
[[ "$(cat "$WORK/out")" == "553 pictures written to $WORK/pics" ]] || fail "stdout: $(cat "$WORK/out")"
[[ ! -s "$WORK/err" ]] || fail "stderr: $(cat "$WORK/err")"
cmp -s "$WORK/crystal.gbc" "$WORK/before.gbc" || fail "--export-pictures changed the file"
for f in bulbasaur/front.png bulbasaur/back.png mr__mime/front.png unown_a/front.png \
  unown_z/back.png egg/front.png celebi/back.png; do
  [[ -f "$WORK/pics/$f" ]] || fail "no $f"
done
[[ "$(find "$WORK/pics" -name '*.png' | wc -l)" == 553 ]] || fail "not 553 files"
# The PNG signature, then IHDR: 40 x 40, bit depth 2, colour type 3 (palette).
[[ "$(od -An -tx1 -j12 -N16 "$WORK/pics/bulbasaur/front.png" | tr -d ' \n')" == \
  "49484452000000280000002802030000" ]] || fail "bulbasaur/front.png's header"

set +e
"$GSEDIT" --export-pictures "$WORK/crystal.gbc" >"$WORK/out" 2>"$WORK/err"
status=$?
set -e
[[ $status == 2 ]] || fail "without DIR: exit $status"
grep -q "needs a FILE and a folder DIR" "$WORK/err" || fail "usage: $(cat "$WORK/err")"
echo ok
