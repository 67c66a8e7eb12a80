# Helpers for the end-to-end tests: run the real gsedit in a detached 80 x 25
# tmux window, type into it and read its screen. Sourced by *_test.sh with the
# arguments GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY.

set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "the end-to-end tests need tmux" >&2; exit 1; }
GSEDIT=$(realpath "$1")
MAKE_SAMPLE_ROM=$(realpath "$2")

export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset TMUX

STEP_TIMEOUT=${E2E_STEP_TIMEOUT:-10}  # seconds per wait
WORK=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/gsedit-e2e.XXXXXX")")
# The tmux server's socket lives in the work folder (a socket's path must fit
# in 108 bytes; a long TMPDIR gets a folder of its own in /tmp), so it goes
# with the folder: tmux leaves its socket behind when its server is killed.
SOCKET_DIR=$WORK
if ((${#WORK} > 90)); then SOCKET_DIR=$(mktemp -d /tmp/gsedit-e2e-tmux.XXXXXX); fi
SOCKET="$SOCKET_DIR/tmux"
PANE=""

tm() { tmux -S "$SOCKET" -f /dev/null "$@"; }

# Every way out, an error, a failed check, a signal, ends the server (and the
# programs in its windows) and removes the socket and the work folder.
cleanup() {
  trap - EXIT HUP INT TERM
  if [[ -S "$SOCKET" ]]; then tm kill-server 2>/dev/null || true; fi
  rm -f "$SOCKET"
  [[ "$SOCKET_DIR" == "$WORK" ]] || rm -rf "$SOCKET_DIR"
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*" >&2
  if [[ -n "$PANE" ]]; then
    echo "--- screen ---" >&2
    screen >&2 || true
    echo "--------------" >&2
  fi
  exit 1
}

step() { echo "- $*"; }

# A holding session keeps the server up and its options set before any
# program runs, so even a program that ends at once leaves its last screen.
tm new-session -d -s hold -x 80 -y 25 "exec sleep 100000"
tm set-option -g remain-on-exit on
tm set-option -g remain-on-exit-format ""
tm set-option -g default-size 80x25
tm set-option -g status off
tm set-option -g history-limit 0

# gsedit_command VAR ARGS...: sets VAR to the shell command that runs
# gsedit ARGS and records its exit status in a new $STATUS_FILE (tmux's own
# pane_dead_status is not always filled in). A test that opens its own
# window with it sets STATUS_OF[pane] to $STATUS_FILE (or STATUS_PANE to the
# pane), so wait_exit reads the file. GSEDIT_ENV holds NAME=VALUE words for
# gsedit's environment (TERM=vt100 replaces the default type).
RUNS=0
GSEDIT_ENV=()
declare -A STATUS_OF=()
gsedit_command() {
  local -n out=$1
  shift
  RUNS=$((RUNS + 1))
  STATUS_FILE="$WORK/status.$RUNS"
  printf -v out '%q ' sh -c '"$@"; echo $? >"$0.tmp" && mv "$0.tmp" "$0"' "$STATUS_FILE" \
    env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 ${GSEDIT_ENV[@]+"${GSEDIT_ENV[@]}"} "$GSEDIT" "$@"
}

# start DIR ARGS...: runs gsedit ARGS in DIR in a fresh 80 x 25 window.
start() { start_sized 80 25 "$@"; }

# start_sized COLUMNS ROWS DIR ARGS...: the same in a window of that size.
start_sized() {
  local columns=$1 rows=$2 dir=$3 cmd
  shift 3
  gsedit_command cmd "$@"
  PANE=$(tm new-window -d -P -F '#{pane_id}' -t hold: -c "$dir" "$cmd")
  STATUS_OF[$PANE]=$STATUS_FILE
  resize "$columns" "$rows"
}

# resize COLUMNS ROWS: the program's window takes that size.
resize() { tm resize-window -t "$PANE" -x "$1" -y "$2"; }

# The pane's text, one line a row, trailing blanks kept.
screen() { tm capture-pane -p -N -t "$PANE"; }

# row N: the text of screen row N (1-based).
row() { screen | sed -n "${1}p"; }

# styled_row N: screen row N with its attributes and colours as SGR sequences.
styled_row() { tm capture-pane -e -p -N -t "$PANE" | sed -n "${1}p"; }

keys() { tm send-keys -t "$PANE" "$@"; }
# Literal text, no key names.
type_text() { tm send-keys -t "$PANE" -l -- "$1"; }

# wait_for TEXT: until TEXT (a fixed string) shows anywhere on the screen.
wait_for() {
  local deadline=$((SECONDS + STEP_TIMEOUT))
  while ! screen | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || fail "timed out waiting for: $1"
    sleep 0.05
  done
}

# wait_row N TEXT: until screen row N begins with TEXT.
wait_row() {
  local deadline=$((SECONDS + STEP_TIMEOUT)) line
  while :; do
    line=$(row "$1")
    [[ "$line" == "$2"* ]] && return 0
    ((SECONDS < deadline)) || fail "timed out waiting for row $1 to begin with: $2"
    sleep 0.05
  done
}

# wait_row_is N TEXT: until screen row N is TEXT (trailing blanks aside).
wait_row_is() {
  local deadline=$((SECONDS + STEP_TIMEOUT)) line
  while :; do
    line=$(row "$1")
    line=${line%"${line##*[! ]}"}
    [[ "$line" == "$2" ]] && return 0
    ((SECONDS < deadline)) || fail "timed out waiting for row $1 to be: $2"
    sleep 0.05
  done
}

# wait_gone TEXT: until TEXT no longer shows.
wait_gone() {
  local deadline=$((SECONDS + STEP_TIMEOUT))
  while screen | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || fail "timed out waiting for this to go: $1"
    sleep 0.05
  done
}

# wait_exit: until the program has ended; prints its exit status (128 + N
# for signal N). For a pane that start did not open, tmux's own record is
# used, which it may fill in late or, rarely, not at all.
wait_exit() {
  local deadline=$((SECONDS + STEP_TIMEOUT)) dead status signal file=${STATUS_OF[$PANE]:-}
  [[ -z "$file" && "${STATUS_PANE:-}" == "$PANE" ]] && file=$STATUS_FILE
  if [[ -n "$file" ]]; then
    until [[ -s "$file" ]]; do
      ((SECONDS < deadline)) || fail "the program did not end"
      sleep 0.05
    done
  fi
  while :; do
    read -r dead status signal < <(tm display-message -p -t "$PANE" \
      '#{pane_dead} #{?pane_dead_status,#{pane_dead_status},-} #{?pane_dead_signal,#{pane_dead_signal},-}')
    if [[ "$dead" == 1 && -n "$file" ]]; then
      cat "$file"
      return 0
    fi
    if [[ "$dead" == 1 && "$status" != - ]]; then
      echo "$status"
      return 0
    fi
    if [[ "$dead" == 1 && "$signal" != - ]]; then
      echo $((128 + signal))
      return 0
    fi
    ((SECONDS < deadline)) || fail "the program did not end (or tmux lost its status)"
    sleep 0.05
  done
}

# The screen must not change for a moment (keys that should do nothing).
settle() { sleep "${1:-0.3}"; }

# sample FILE: writes a fresh sample image.
sample() { "$MAKE_SAMPLE_ROM" "$1"; }

# changed_offsets A B: the 0-based offsets (hex) where two files differ.
changed_offsets() {
  cmp -l "$1" "$2" | awk '{ printf "0x%X\n", $1 - 1 }' || true
}

# expect_changes_within A B FIRST LAST [FIRST LAST...]: every byte that
# differs between A and B lies in one of the inclusive ranges (0-based
# offsets, any shell number form).
expect_changes_within() {
  local a=$1 b=$2 ranges="" bad
  shift 2
  while (($# >= 2)); do
    ranges+="$(($1)) $(($2)) "
    shift 2
  done
  bad=$(cmp -l "$a" "$b" | awk -v ranges="$ranges" '
    BEGIN { n = split(ranges, r, " ") }
    {
      off = $1 - 1; ok = 0
      for (i = 1; i < n; i += 2) if (off >= r[i] + 0 && off <= r[i + 1] + 0) ok = 1
      if (!ok) printf "0x%X ", off
    }' || true)
  [[ -z "$bad" ]] || fail "bytes changed outside the expected ranges at: $bad"
}

# byte FILE OFFSET: the byte at a 0-based offset, as a decimal number.
byte() { od -An -tu1 -j "$(($2))" -N1 "$1" | tr -d ' '; }

# bytes FILE OFFSET COUNT: bytes as two-digit hex, space separated.
bytes() { od -An -tx1 -v -j "$(($2))" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

CREDIT_FIRST=0xE4000  # the credit patch, written on every main-menu entry
CREDIT_LAST=0xE41CB

# open_sample: a fresh sample image ($ROM, with a pristine copy $ORIGINAL),
# opened from the command line up to the main menu.
open_sample() {
  mkdir -p "$WORK/run"
  ROM="$WORK/run/sample.gbc"
  ORIGINAL="$WORK/original.gbc"
  rm -f "$ROM" "$ORIGINAL"
  sample "$ROM"
  sample "$ORIGINAL"
  start "$WORK/run" sample.gbc
  wait_row 15 "Please make a selection"
}

# set_starters A B C: from the main menu, the stored starters (155 158 152)
# changed to A, B and C and confirmed.
set_starters() {
  keys 4
  wait_for "Current starting Pokémon are numbers 155 158 and 152!"
  keys y
  wait_for "First Pokémon: "
  type_text "$1"
  keys Enter
  wait_for "Second Pokémon: "
  type_text "$2"
  keys Enter
  wait_for "Third Pokémon: "
  type_text "$3"
  keys Enter
  wait_for "Are you sure? (Y/N)"
  keys y
}

# back_at_menu: the main menu is shown again.
back_at_menu() { wait_row 15 "Please make a selection"; }

# quit: Q from the main menu; the program must end with status 0.
quit() {
  back_at_menu
  keys q
  local status
  status=$(wait_exit)
  [[ "$status" == 0 ]] || fail "exit status $status"
}

# expect_bytes OFFSET "hex bytes": the image holds these bytes there.
expect_bytes() {
  local got
  got=$(bytes "$ROM" "$1" "$(wc -w <<<"$2")")
  [[ "$got" == "$2" ]] || fail "at $1: expected '$2', found '$got'"
}
