#!/usr/bin/env bash
# What the terminal keeps of a run in tmux: the pane's title stays what it
# was, during the run and after it (nothing is sent that tmux would take for
# a title), and the cursor is shown only where a line is typed.
# usage: title_cursor_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/run"
ROM="$WORK/run/sample.gbc"
sample "$ROM"

# start_titled TITLE ENV...: gsedit on the sample in a window whose title
# is set before the program starts, with these environment settings.
start_titled() {
  local title=$1 cmd
  shift
  RUNS=$((RUNS + 1))
  STATUS_FILE="$WORK/status.$RUNS"
  rm -f "$WORK/go"
  printf -v cmd '%q ' sh -c \
    'while [ ! -e "$1" ]; do sleep 0.02; done; shift; "$@"; echo $? >"$0.tmp" && mv "$0.tmp" "$0"' \
    "$STATUS_FILE" "$WORK/go" env "$@" LANG=C.UTF-8 LC_ALL=C.UTF-8 "$GSEDIT" sample.gbc
  PANE=$(tm new-window -d -P -F '#{pane_id}' -t hold: -c "$WORK/run" "$cmd")
  STATUS_OF[$PANE]=$STATUS_FILE
  resize 80 25
  tm select-pane -t "$PANE" -T "$title"
  touch "$WORK/go"
}

cursor() { tm display-message -p -t "$PANE" '#{cursor_flag}'; }

# tmux gives its panes TMUX; a user may also have set TERM to what the
# outer terminal is, or run inside screen.
for case in "TERM=xterm-256color" "-u TMUX TERM=tmux-256color" "-u TMUX TERM=screen-256color" \
  "-u TMUX TERM=xterm-256color STY=4242.pts-1.host"; do
  step "the pane title stays ($case)"
  # shellcheck disable=SC2086
  start_titled "title before gsedit" $case
  wait_row 15 "Please make a selection"
  # Looked at while it runs too: leaving the alternate screen may put the
  # old title back.
  title=$(tm display-message -p -t "$PANE" '#{pane_title}')
  [[ "$title" == "title before gsedit" ]] || fail "the pane title became: $title"
  quit
  title=$(tm display-message -p -t "$PANE" '#{pane_title}')
  [[ "$title" == "title before gsedit" ]] || fail "the pane title became after the run: $title"
  tm kill-pane -t "$PANE"
done

step "the cursor: hidden on the menu and the Pokédex grid, shown at the prompts"
start_titled "cursor" TERM=tmux-256color
wait_row 15 "Please make a selection"
settle 0.2
[[ "$(cursor)" == 0 ]] || fail "a cursor on the main menu"
keys 2
wait_for "Enter pokedex number"
settle 0.2
[[ "$(cursor)" == 1 ]] || fail "no cursor at the number prompt"
type_text 1
keys Enter
wait_for "Use arrow keys to navigate"
settle 0.2
[[ "$(cursor)" == 0 ]] || fail "a cursor on the Pokédex grid"
keys Right Down
settle 0.2
[[ "$(cursor)" == 0 ]] || fail "a cursor on the Pokédex grid after moving"
keys Enter
wait_for "Are you sure you would like to change the pokedex???"
keys n
wait_for "Enter pokedex number"
keys Enter
back_at_menu
keys 4
wait_for "Current starting Pokémon are numbers 155 158 and 152!"
keys y
wait_for "First Pokémon: "
settle 0.2
[[ "$(cursor)" == 1 ]] || fail "no cursor at the starter prompt"
keys C-c
status=$(wait_exit)
[[ "$status" == 130 ]] || fail "exit status $status"
echo "PASS"
