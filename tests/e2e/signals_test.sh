#!/usr/bin/env bash
# Signals and hang-ups in a real terminal: SIGINT, SIGTERM and SIGHUP at the
# main menu, inside editors and around the level-up and evolution saves end
# the program with 128 + the signal, after the save in progress, with the ROM
# whole and the terminal as it was. A closed terminal ends the program, also
# when SIGHUP cannot reach it (the reads fail then).
# usage: signals_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

LEVEL=0x429B7      # Pokémon 1's first level-up level: 1
EVOLUTION=0x429B3  # Pokémon 1's evolution list: 01 10 02 00 (level 16, to 2)
declare -A NUMBER=([INT]=2 [HUP]=1 [TERM]=15 [QUIT]=3 [USR1]=10 [USR2]=12 [ALRM]=14 [XCPU]=24
  [VTALRM]=26 [PROF]=27 [STKFLT]=16 [IO]=29 [PWR]=30 [RTMIN]=34 [RTMIN+5]=39 [RTMAX]=64)

# start_watched [WRAPPER...]: the sample image opened in a shell that notes
# the terminal settings before and after the program and its exit status,
# then stays (so the pane can be looked at). WRAPPER runs gsedit.
start_watched() {
  RUNS=$((RUNS + 1))
  STATUS_FILE="$WORK/status.$RUNS"
  mkdir -p "$WORK/run"
  ROM="$WORK/run/sample.gbc"
  rm -f "$ROM"
  sample "$ROM"
  local cmd
  printf -v cmd '%q ' sh -c \
    'stty -g >"$0.before"; "$@"; s=$?; stty -g >"$0.after"; echo $s >"$0.tmp"; mv "$0.tmp" "$0"; exec sleep 100000' \
    "$STATUS_FILE" "$@" env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 "$GSEDIT" sample.gbc
  PANE=$(tm new-window -d -P -F '#{pane_id}' -t hold: -c "$WORK/run" "$cmd")
  tm resize-window -t "$PANE" -x 80 -y 25 2>/dev/null || true
  wait_row 15 "Please make a selection"
  # The shell's one child is gsedit (env has exec'd it).
  local shell
  shell=$(tm display-message -p -t "$PANE" '#{pane_pid}')
  PID=$(pgrep -P "$shell" | head -n1)
  [[ -n "$PID" ]] || fail "no gsedit process"
}

# ended_by SIGNAL: the program ended with 128 + the signal's number and gave
# the terminal back as it found it.
ended_by() {
  local deadline=$((SECONDS + STEP_TIMEOUT))
  until [[ -s "$STATUS_FILE" ]]; do
    ((SECONDS < deadline)) || fail "SIG$1 did not end the program"
    sleep 0.05
  done
  local status
  status=$(cat "$STATUS_FILE")
  [[ "$status" == $((128 + NUMBER[$1])) ]] || fail "SIG$1: exit status $status"
  cmp -s "$STATUS_FILE.before" "$STATUS_FILE.after" ||
    fail "SIG$1: the terminal settings were not restored: $(cat "$STATUS_FILE.before") / $(cat "$STATUS_FILE.after")"
  [[ "$(tm display-message -p -t "$PANE" '#{alternate_on}')" == 0 ]] || fail "SIG$1: still on the alternate screen"
  [[ "$(tm display-message -p -t "$PANE" '#{cursor_flag}')" == 1 ]] || fail "SIG$1: the cursor stays hidden"
  ! kill -0 "$PID" 2>/dev/null || fail "SIG$1: the process is still there"
  flock -n "$ROM" true || fail "SIG$1: the ROM is still locked"
  tm kill-pane -t "$PANE"
}

# gone: the process ends within the step timeout.
gone() {
  local deadline=$((SECONDS + STEP_TIMEOUT))
  while kill -0 "$PID" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "$1: the program is still running"
    sleep 0.05
  done
}

sample "$WORK/original.gbc"

# Every signal whose default would end the program.
for sig in INT TERM HUP QUIT USR1 USR2 ALRM XCPU VTALRM PROF STKFLT IO PWR RTMIN RTMIN+5 RTMAX; do
  step "SIG$sig at the main menu"
  start_watched
  kill -s "$sig" "$PID"
  ended_by "$sig"
  expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST
done

step "SIGTERM at the name editor's prompt"
start_watched
keys 1
wait_for "Enter Pokédex Number:"
type_text 12
kill -s TERM "$PID"
ended_by TERM
expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST

step "SIGINT in the town map editor (the canvas)"
start_watched
keys 6
wait_for "▀"
kill -s INT "$PID"
ended_by INT
expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST

step "SIGHUP in the evolution browser"
start_watched
keys 7
wait_row 8 "POKEMON #1 - "
kill -s HUP "$PID"
ended_by HUP
expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST

# Around a save the signal may come before Esc is read (nothing saved: the
# edit was only in memory) or after (the save runs to its end): the file
# holds the whole edit or none of it, and nothing else.
step "signals right after Esc in the level-up attack editor"
saved=0
for delay in 0 0.01 0.03 0.1 0.3; do
  for sig in TERM INT HUP; do
    start_watched
    keys 5
    wait_row 5 "-   "
    keys Down Right
    wait_row 5 "2   "
    keys Escape
    sleep "$delay"
    kill -s "$sig" "$PID"
    ended_by "$sig"
    case "$(byte "$ROM" $LEVEL)" in
      2) saved=$((saved + 1))
         expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST $LEVEL $LEVEL ;;
      1) expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST ;;
      *) fail "level byte $(byte "$ROM" $LEVEL) after SIG$sig" ;;
    esac
  done
done
echo "  (the edit was saved in $saved of 15 runs)"

step "a signal while the level-up editor shows Saving... finds the save done"
start_watched
keys 5
wait_row 5 "-   "
keys Down Right
wait_row 5 "2   "
keys Escape
wait_for "Saving..."
kill -s TERM "$PID"
ended_by TERM
expect_bytes $LEVEL "02"
expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST $LEVEL $LEVEL

step "signals right after Esc in the evolution editor"
saved=0
for delay in 0 0.01 0.03 0.1; do
  for sig in INT HUP TERM; do
    start_watched
    keys 7
    wait_row 10 "At level 16 it will evolve into "
    keys Enter
    wait_row 16 "Current evolution type: Level"
    keys Enter
    wait_for "Use the left and right arrow keys to select a new pokemon"
    keys Enter
    wait_for "Please type in a new level (1-100)"
    type_text 20
    keys Enter
    wait_row 10 "At level 20 it will evolve into "
    keys Escape
    sleep "$delay"
    kill -s "$sig" "$PID"
    ended_by "$sig"
    case "$(bytes "$ROM" $EVOLUTION 4)" in
      "01 14 02 00") saved=$((saved + 1))
        expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST $((EVOLUTION + 1)) $((EVOLUTION + 1)) ;;
      "01 10 02 00") expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST ;;
      *) fail "evolution list $(bytes "$ROM" $EVOLUTION 4) after SIG$sig" ;;
    esac
  done
done
echo "  (the edit was saved in $saved of 12 runs)"

step "SIGPIPE is ignored: the program goes on"
start_watched
kill -s PIPE "$PID"
settle
kill -0 "$PID" || fail "SIGPIPE ended the program"
keys 4
wait_for "Current starting Pokémon are numbers 155 158 and 152!"
keys n
back_at_menu
kill -s TERM "$PID"
ended_by TERM

step "a write past the file size limit is reported, not a silent death"
RUNS=$((RUNS + 1))
STATUS_FILE="$WORK/status.$RUNS"
rm -f "$ROM"
sample "$ROM"
# 100 blocks (of 512 or 1024 bytes) end the file size allowed far before
# the credit patch at 0xE4000, written at the first main-menu entry.
printf -v cmd '%q ' sh -c \
  'ulimit -f 100; stty -g >"$0.before"; "$@"; s=$?; stty -g >"$0.after"; echo $s >"$0.tmp"; mv "$0.tmp" "$0"; exec sleep 100000' \
  "$STATUS_FILE" env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 "$GSEDIT" sample.gbc
PANE=$(tm new-window -d -P -F '#{pane_id}' -t hold: -c "$WORK/run" "$cmd")
tm resize-window -t "$PANE" -x 80 -y 25 2>/dev/null || true
deadline=$((SECONDS + STEP_TIMEOUT))
until [[ -s "$STATUS_FILE" ]]; do
  ((SECONDS < deadline)) || fail "the program did not end"
  sleep 0.05
done
[[ "$(cat "$STATUS_FILE")" == 1 ]] || fail "exit status $(cat "$STATUS_FILE")"
cmp -s "$STATUS_FILE.before" "$STATUS_FILE.after" || fail "the terminal settings were not restored"
wait_for "sample.gbc"
wait_for "File too large"
cmp -s "$WORK/original.gbc" "$ROM" || fail "the image changed"
tm kill-pane -t "$PANE"

step "a closed terminal ends the program: at the main menu"
start_watched
tm kill-pane -t "$PANE"
gone "main menu"
expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST

step "a closed terminal ends the program: in the town map's busy loop"
start_watched
keys 6
wait_for "▀"
tm kill-pane -t "$PANE"
gone "town map"

step "a closed terminal ends the program when SIGHUP is blocked (reads fail)"
start_watched perl -e 'use POSIX; sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGHUP)) or die; exec @ARGV or die'
keys 4
wait_for "Would you like to change this? (Y/N)"
tm kill-pane -t "$PANE"
gone "SIGHUP blocked"
expect_changes_within "$WORK/original.gbc" "$ROM" $CREDIT_FIRST $CREDIT_LAST

echo "PASS"
