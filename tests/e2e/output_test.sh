#!/usr/bin/env bash
# The modes that answer on standard output: -h and -V are --help and
# --version; output that cannot be written (a full disk, a closed pipe) is
# told on standard error and ends with a failure status (--diff: 2, trouble,
# as diff does; the others 1), never silently or by SIGPIPE.
# usage: output_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

step "-h and -V answer as --help and --version"
for pair in "-h --help" "-V --version"; do
  read -r short long <<<"$pair"
  "$GSEDIT" "$short" >"$WORK/short.txt" || fail "$short: exit $?"
  "$GSEDIT" "$long" >"$WORK/long.txt" || fail "$long: exit $?"
  cmp -s "$WORK/short.txt" "$WORK/long.txt" || fail "$short and $long differ"
done
[[ "$(cat "$WORK/short.txt")" == "gsedit 0.1.0" ]] || fail "-V: $(cat "$WORK/short.txt")"

sample "$WORK/a.gbc"
cp "$WORK/a.gbc" "$WORK/b.gbc"
printf '\x19' | dd of="$WORK/b.gbc" bs=1 seek=$((0x1800F6)) conv=notrunc status=none

# closed_pipe COMMAND...: runs COMMAND with its standard output a pipe whose
# reading end is already closed.
closed_pipe() { perl -e 'pipe(R, W) or die; close R; open(STDOUT, ">&", \*W) or die; close W; exec @ARGV or die' "$@"; }
# full_disk COMMAND...: the same onto /dev/full, which is always full.
full_disk() { "$@" >/dev/full; }

for sink in full_disk closed_pipe; do
  case $sink in
    full_disk) reason="No space left on device" ;;
    closed_pipe) reason="Broken pipe" ;;
  esac
  for mode in --help -h --version -V --info --diff --fix-checksums; do
    step "$mode onto a $sink"
    expected=1
    case $mode in
      --info) args=(--info "$WORK/a.gbc") ;;
      --diff) args=(--diff "$WORK/a.gbc" "$WORK/b.gbc") expected=2 ;;
      --fix-checksums)
        cp "$WORK/b.gbc" "$WORK/stale.gbc"  # the starter changed, the checksums not
        args=(--fix-checksums "$WORK/stale.gbc") ;;
      *) args=("$mode") ;;
    esac
    status=0
    "$sink" "$GSEDIT" "${args[@]}" 2>"$WORK/err" || status=$?
    [[ "$status" == "$expected" ]] || fail "$mode onto a $sink: exit $status, not $expected"
    [[ "$(cat "$WORK/err")" == "gsedit: cannot write the output: $reason" ]] ||
      fail "$mode onto a $sink: $(cat "$WORK/err")"
  done
done

step "the same modes onto /dev/null succeed"
"$GSEDIT" --help >/dev/null || fail "--help: exit $?"
"$GSEDIT" --info "$WORK/a.gbc" >/dev/null || fail "--info: exit $?"
status=0
"$GSEDIT" --diff "$WORK/a.gbc" "$WORK/b.gbc" >/dev/null || status=$?
[[ "$status" == 1 ]] || fail "--diff of two different images: exit $status"

echo "PASS"
