#!/usr/bin/env bash
# A read-only run in a real terminal writes nothing and says so at the write;
# --diff needs no terminal and ends 0, 1 or 2 as diff does.
# usage: read_only_diff_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

step "-r: the starters confirmed, nothing written, not even the credit"
mkdir -p "$WORK/run"
ROM="$WORK/run/sample.gbc"
sample "$ROM"
sample "$WORK/original.gbc"
start "$WORK/run" -r sample.gbc
back_at_menu
set_starters 7 8 9
wait_for "Opened read-only: nothing was written."
keys Space
quit
cmp -s "$ROM" "$WORK/original.gbc" || fail "a read-only run changed the file"

step "--diff: equal, one starter changed, a missing OLD"
cp "$WORK/original.gbc" "$WORK/edited.gbc"
printf '\x19' | dd of="$WORK/edited.gbc" bs=1 seek=$((0x1800F6)) conv=notrunc status=none
status=0
"$GSEDIT" --diff "$WORK/original.gbc" "$WORK/original.gbc" >"$WORK/out" 2>"$WORK/err" || status=$?
[[ $status == 0 && ! -s "$WORK/out" && ! -s "$WORK/err" ]] || fail "equal images: exit $status"
status=0
"$GSEDIT" --diff "$WORK/original.gbc" "$WORK/edited.gbc" >"$WORK/out" 2>"$WORK/err" || status=$?
[[ $status == 1 ]] || fail "one change: exit $status"
grep -q "^starter 1: 155 [A-Z]* -> 25 [A-Z]*$" "$WORK/out" || fail "no starter line: $(cat "$WORK/out")"
grep -q "^checksums: " "$WORK/out" && fail "a checksum line though no stored checksum changed: $(cat "$WORK/out")"
status=0
"$GSEDIT" --diff "$WORK/missing.gbc" "$WORK/edited.gbc" >"$WORK/out" 2>"$WORK/err" || status=$?
[[ $status == 2 && ! -s "$WORK/out" ]] || fail "missing OLD: exit $status"
grep -q "missing.gbc: cannot open for reading: No such file or directory" "$WORK/err" ||
  fail "missing OLD: $(cat "$WORK/err")"
[[ ! -e "$WORK/missing.gbc" ]] || fail "a missing OLD was made"
echo "PASS"
