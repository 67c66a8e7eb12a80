#!/usr/bin/env bash
# Ctrl+Z in a real terminal: run from a shell with job control, gsedit gives
# the terminal back and stops; fg draws the screen again where it was. Run
# with SIGTSTP ignored, or with no shell to resume it, Ctrl+Z does nothing.
# usage: suspend_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run"
ROM="$WORK/run/sample.gbc"
ORIGINAL="$WORK/original.gbc"
sample "$ROM"
sample "$ORIGINAL"

# start_shell: an interactive bash (job control on) in a fresh window.
start_shell() {
  local cmd
  printf -v cmd '%q ' env -i PATH="$PATH" HOME="$WORK" TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    PS1='$ ' bash --norc --noprofile -i
  PANE=$(tm new-window -d -P -F '#{pane_id}' -t hold: -c "$WORK/run" "$cmd")
  resize 80 25
  wait_for '$'
}

# run_in_shell COMMAND: types the command and Enter.
run_in_shell() {
  type_text "$1"
  keys Enter
}

# state: the process state letter of $PID (R, S, T...).
state() { awk '{ print $3 }' "/proc/$PID/stat"; }

# gsedit_pid: the gsedit of the window (the window's first process leads
# its session).
gsedit_pid() {
  local deadline=$((SECONDS + STEP_TIMEOUT)) leader
  leader=$(tm display-message -p -t "$PANE" '#{pane_pid}')
  until PID=$(pgrep -s "$leader" -x gsedit | head -n1) && [[ -n "$PID" ]]; do
    ((SECONDS < deadline)) || fail "no gsedit process"
    sleep 0.05
  done
}

wait_state() {
  local deadline=$((SECONDS + STEP_TIMEOUT))
  until [[ "$(state)" == "$1" ]]; do
    ((SECONDS < deadline)) || fail "process state $(state), expected $1"
    sleep 0.05
  done
}

step "Ctrl+Z at the main menu stops gsedit and gives the terminal back"
start_shell
run_in_shell "stty -g >before"
run_in_shell "$(printf %q "$GSEDIT") sample.gbc"
wait_row 15 "Please make a selection"
gsedit_pid
keys C-z
wait_for "Stopped"
wait_state T
[[ "$(tm display-message -p -t "$PANE" '#{alternate_on}')" == 0 ]] || fail "still on the alternate screen"
[[ "$(tm display-message -p -t "$PANE" '#{cursor_flag}')" == 1 ]] || fail "the cursor stays hidden"
run_in_shell "stty -g >after; cmp -s before after && echo same-settings"
wait_for "same-settings"

step "bg: it stops again rather than draw over the shell"
run_in_shell "clear; bg"
settle 0.5
wait_state T
! screen | grep -q "Please make a selection" || fail "drawn from the background"

step "fg draws the main menu again and it goes on"
run_in_shell "fg"
wait_row 15 "Please make a selection"
wait_row 3 "This rom has been detected as Pokémon Gold"
wait_gone "same-settings"
keys 4
wait_for "Current starting Pokémon are numbers 155 158 and 152!"
keys y
wait_for "First Pokémon: "
type_text 12

step "Ctrl+Z at a number prompt; fg shows the typed digits and reading goes on"
keys C-z
wait_for "Stopped"
wait_state T
run_in_shell "clear; fg"
wait_for "First Pokémon: 12"
[[ "$(tm display-message -p -t "$PANE" '#{cursor_flag}')" == 1 ]] || fail "no cursor at the prompt"
type_text 3
keys Enter
wait_for "Second Pokémon: "
type_text 158
keys Enter
wait_for "Third Pokémon: "
type_text 152
keys Enter
wait_for "Are you sure? (Y/N)"
keys y
back_at_menu

step "Ctrl+Z on the town map (the canvas); fg draws it again"
keys 6
wait_for "▀"
keys C-z
wait_for "Stopped"
wait_state T
run_in_shell "clear; fg"
wait_for "▀"
keys Escape
back_at_menu
keys q
wait_for '$'
run_in_shell 'echo status=$?'
wait_for "status=0"
expect_bytes 0x1800F6 "7b"
# The first ball's picture, cry and name follow its gift.
expect_changes_within "$ORIGINAL" "$ROM" $CREDIT_FIRST $CREDIT_LAST 0x1800E4 0x1800E4 \
  0x1800E6 0x1800E6 0x1800F1 0x1800F1 0x1800F6 0x1800F6
tm kill-pane -t "$PANE"

step "with SIGTSTP ignored at start, Ctrl+Z does nothing"
start_shell
run_in_shell "(trap '' TSTP; exec $(printf %q "$GSEDIT") sample.gbc)"
wait_row 15 "Please make a selection"
gsedit_pid
keys C-z
settle 0.5
[[ "$(state)" != T ]] || fail "stopped although SIGTSTP was ignored"
! screen | grep -q "Stopped" || fail "the shell reports a stop"
wait_row 15 "Please make a selection"
keys q
wait_for '$'
run_in_shell 'echo status=$?'
wait_for "status=0"
tm kill-pane -t "$PANE"

step "with no shell to resume it (the window's own command), Ctrl+Z does nothing"
start "$WORK/run" sample.gbc
wait_row 15 "Please make a selection"
gsedit_pid
keys C-z
settle 0.5
[[ "$(state)" != T ]] || fail "stopped with nobody to resume it"
wait_row 15 "Please make a selection"
keys 4
wait_for "Current starting Pokémon are numbers 123 158 and 152!"
keys n
quit
echo "PASS"
