#!/usr/bin/env bash
# make-sample-rom: each --layout writes its own header and tables; FILE alone
# is the Gold image; a wrong layout or an existing file is refused.
# usage: sample_layouts_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

# hex FILE OFFSET COUNT: the bytes as one hex string.
hex() { od -An -tx1 -v -j "$(($2))" -N "$3" "$1" | tr -d ' \n'; }

while read -r layout header names_at name_byte; do
  "$MAKE_SAMPLE_ROM" --layout "$layout" "$WORK/$layout.gbc" || fail "--layout $layout: exit $?"
  [[ "$(stat -c %s "$WORK/$layout.gbc")" == 2097152 ]] || fail "$layout: not 2 MiB"
  [[ "$(hex "$WORK/$layout.gbc" 0x134 16)" == "$header" ]] || fail "$layout: header $(hex "$WORK/$layout.gbc" 0x134 16)"
  [[ "$(hex "$WORK/$layout.gbc" "$names_at" 1)" == "$name_byte" ]] || fail "$layout: no name at $names_at"
done <<'CASES'
gold    504f4b454d4f4e5f474c444141554580 0x1B0B74 81
silver  504f4b454d4f4e5f534c564141584580 0x1B0B74 81
crystal 504d5f4352595354414c0042595445c0 0x53384  81
shifted 504f4b454d4f4e5f474c444141554580 0x1B0B75 81
CASES

"$MAKE_SAMPLE_ROM" "$WORK/plain.gbc" || fail "FILE alone: exit $?"
cmp -s "$WORK/plain.gbc" "$WORK/gold.gbc" || fail "FILE alone is not the Gold image"

set +e
"$MAKE_SAMPLE_ROM" --layout emerald "$WORK/x.gbc" 2>"$WORK/err"
status=$?
"$MAKE_SAMPLE_ROM" --layout crystal "$WORK/gold.gbc" 2>/dev/null
existing=$?
set -e
[[ $status == 2 ]] || fail "an unknown layout exits $status"
grep -q 'unknown layout "emerald"' "$WORK/err" || fail "no message for an unknown layout"
[[ ! -e "$WORK/x.gbc" ]] || fail "an unknown layout wrote a file"
[[ $existing == 1 ]] || fail "an existing file: exit $existing"
cmp -s "$WORK/plain.gbc" "$WORK/gold.gbc" || fail "an existing file was overwritten"
"$MAKE_SAMPLE_ROM" --help | grep -q -- "--layout crystal" || fail "--help does not name the layouts"
echo ok
