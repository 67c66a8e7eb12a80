#!/usr/bin/env bash
# Sharing in a real terminal: a run ended by SIGTERM at the main menu still
# writes its patch, and the tests' own appliers turn the original into what is
# on disk; --backup leaves one copy of the file as it was; --no-credit leaves
# a file opened and quit as it was; --fix-checksums needs no terminal and
# says when all hold.
# usage: sharing_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY (APPLY_PATCH in the environment)
source "$(dirname "$0")/lib.sh"

[[ -x "${APPLY_PATCH:-}" ]] || fail "APPLY_PATCH names no program"
STARTERS=0x1800F6

for out in hack.bps hack.ips; do
  step "SIGTERM at the main menu after an edit: $out"
  mkdir -p "$WORK/run"
  ROM="$WORK/run/sample.gbc"
  rm -f "$ROM" "$WORK/original.gbc" "$WORK/run/"*.bak "$WORK/$out"
  sample "$ROM"
  sample "$WORK/original.gbc"
  start "$WORK/run" --backup --patch "$WORK/$out" sample.gbc
  wait_row 15 "Please make a selection"
  set_starters 7 8 9

  back_at_menu
  shell=$(tm display-message -p -t "$PANE" '#{pane_pid}')
  pid=$(pgrep -P "$shell" | tail -n1)
  [[ -n "$pid" ]] || fail "no gsedit process"
  kill -s TERM "$pid"
  status=$(wait_exit)
  [[ "$status" == 143 ]] || fail "exit status $status"
  expect_bytes $STARTERS "07"
  [[ -s "$WORK/$out" ]] || fail "no patch written"
  "$APPLY_PATCH" "$WORK/original.gbc" "$WORK/$out" "$WORK/patched.gbc" || fail "the patch does not apply"
  cmp -s "$WORK/patched.gbc" "$ROM" || fail "the patched original differs from the file on disk"
  backups=("$WORK/run/"sample.gbc.*.bak)
  [[ ${#backups[@]} == 1 && -f "${backups[0]}" ]] || fail "backups: ${backups[*]}"
  cmp -s "${backups[0]}" "$WORK/original.gbc" || fail "the backup is not the file before the run"
  wait_for "backup made: $WORK/run/sample.gbc."
  wait_for "patch written: $WORK/$out"
  tm kill-pane -t "$PANE"
done

step "--no-credit: opened and quit, the file is as it was, its time too"
sample "$WORK/look.gbc"
cp "$WORK/look.gbc" "$WORK/look-original.gbc"
touch -d "2001-09-09 01:46:40 UTC" "$WORK/look.gbc"
before=$(stat -c %y "$WORK/look.gbc")
start "$WORK" --no-credit look.gbc
quit
cmp -s "$WORK/look.gbc" "$WORK/look-original.gbc" || fail "--no-credit: the file changed"
[[ "$(stat -c %y "$WORK/look.gbc")" == "$before" ]] || fail "--no-credit: the time changed: $(stat -c %y "$WORK/look.gbc")"
tm kill-pane -t "$PANE"

step "--fix-checksums runs without a terminal"
cp "$ROM" "$WORK/fixed.gbc"
"$GSEDIT" --fix-checksums "$WORK/fixed.gbc" </dev/null >"$WORK/first.txt" || fail "first run failed"
grep -q "^global checksum (0x14E): 0x" "$WORK/first.txt" || fail "no global checksum line: $(cat "$WORK/first.txt")"
# The sample carries a Stadium block: the edit changed its half-bank sums and CRC too.
grep -q "^Stadium CRC (0x1FFDFE): 0x" "$WORK/first.txt" || fail "no Stadium CRC line: $(cat "$WORK/first.txt")"
expect_changes_within "$ROM" "$WORK/fixed.gbc" 0x14D 0x14F 0x1FFDFE 0x1FFFFF
"$GSEDIT" --fix-checksums "$WORK/fixed.gbc" </dev/null >"$WORK/second.txt" || fail "second run failed"
[[ "$(cat "$WORK/second.txt")" == "All checksums hold; nothing was written." ]] || fail "second run: $(cat "$WORK/second.txt")"

step "sharing as the README tells it: the edits' patch, then the mended checksums' patch"
sample "$WORK/pokegold.gbc"
cp "$WORK/pokegold.gbc" "$WORK/untouched.gbc"
ROM="$WORK/pokegold.gbc"
start "$WORK" --backup --patch sparky.bps pokegold.gbc
back_at_menu
set_starters 7 8 9
quit
tm kill-pane -t "$PANE"
"$GSEDIT" --fix-checksums --patch "$WORK/sparky-checksums.bps" "$WORK/pokegold.gbc" >/dev/null ||
  fail "--fix-checksums --patch: exit $?"
"$APPLY_PATCH" "$WORK/untouched.gbc" "$WORK/sparky.bps" "$WORK/step1.gbc" || fail "sparky.bps does not apply"
"$APPLY_PATCH" "$WORK/step1.gbc" "$WORK/sparky-checksums.bps" "$WORK/step2.gbc" ||
  fail "sparky-checksums.bps does not apply after sparky.bps"
cmp -s "$WORK/step2.gbc" "$WORK/pokegold.gbc" || fail "the two patches do not give the mended hack"
"$GSEDIT" --info "$WORK/step2.gbc" >"$WORK/info.txt"
[[ "$(grep -c ' holds$' "$WORK/info.txt")" == 3 ]] || fail "checksums after both patches: $(cat "$WORK/info.txt")"
"$APPLY_PATCH" "$WORK/untouched.gbc" "$WORK/sparky-checksums.bps" "$WORK/wrong.gbc" 2>/dev/null &&
  fail "the checksums' patch applied to the original"

step "a patch name of neither kind is refused before anything is opened"
set +e
"$GSEDIT" --patch "$WORK/hack.txt" "$WORK/missing.gbc" 2>"$WORK/usage.txt"
status=$?
set -e
[[ "$status" == 2 ]] || fail "exit status $status"
grep -q "must end in .bps or .ips" "$WORK/usage.txt" || fail "usage: $(cat "$WORK/usage.txt")"
[[ ! -e "$WORK/missing.gbc" ]] || fail "a file was created"

echo "PASS"
