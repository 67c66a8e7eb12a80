#!/usr/bin/env bash
# Makes the README's pictures from the real program: gsedit runs in a
# detached tmux window on a fresh sample image, each screen is captured with
# its colours (tmux capture-pane -e) and drawn by tools/render_pane.py.
# usage: tools/make_pictures.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY OUTPUT_DIR
# PYTHON names the Python 3 that has PIL (default /usr/bin/python3).
set -euo pipefail

[[ $# -eq 3 ]] || { echo "usage: $0 GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY OUTPUT_DIR" >&2; exit 2; }
OUT=$(realpath "$3")
TOOLS=$(dirname "$(realpath "$0")")
PYTHON=${PYTHON:-/usr/bin/python3}
# The end-to-end helpers drive tmux: start, keys, wait_row, wait_for, fail.
source "$TOOLS/../tests/e2e/lib.sh" "$1" "$2"

# shoot NAME [--pixels ...]: the pane as it is now, as OUTPUT_DIR/NAME.png.
shoot() {
  local name=$1 size cursor
  shift
  # A large canvas frame takes a while to draw: wait until the pane holds
  # still, so the picture shows the answer to the last key.
  local deadline=$((SECONDS + STEP_TIMEOUT)) last=""
  tm capture-pane -e -p -t "$PANE" >"$WORK/$name.ans"
  until [[ "$last" == "$(cat "$WORK/$name.ans")" ]]; do
    ((SECONDS < deadline)) || fail "the screen does not hold still"
    last=$(cat "$WORK/$name.ans")
    sleep 0.5
    tm capture-pane -e -p -t "$PANE" >"$WORK/$name.ans"
  done
  size=$(tm display-message -p -t "$PANE" '#{pane_width}x#{pane_height}')
  cursor=$(tm display-message -p -t "$PANE" '#{?cursor_flag,#{cursor_x}#,#{cursor_y},}')
  "$PYTHON" "$TOOLS/render_pane.py" "$WORK/$name.ans" "$OUT/$name.png" --size "$size" \
    ${cursor:+--cursor "$cursor"} "$@"
  echo "$OUT/$name.png"
}

# A fixed folder, so the path the file selector shows on its first row is
# the same on every run and the pictures come out the same.
DEMO=/tmp/gsedit-pictures/demo
rm -rf /tmp/gsedit-pictures
mkdir -p "$OUT" "$DEMO"
trap 'cleanup; rm -rf /tmp/gsedit-pictures' EXIT
sample "$DEMO/sample.gbc"

# The first run as the README tells it: the selector, then the main menu.
start "$DEMO"
wait_row 5 "sample   .gbc"
keys Down Down
settle
shoot file-selector
keys Enter
back_at_menu
shoot main-menu

# A text editor: Pokédex entry 1, the highlight moved into the first line.
keys 2
wait_for "Enter pokedex number"
type_text 1
keys Enter
wait_for "When you have finished, press the Enter key."
keys Right Right Right Right
shoot pokedex-editor
keys Enter
wait_for "Are you sure you would like to change the pokedex???"
keys n
wait_for "Enter pokedex number"
keys Enter
back_at_menu

# The base stats editor: Pokemon 1's fields, speed one up; then its TM/HM
# grid with TM01 toggled. Left with Q, writing nothing.
keys 8
wait_for "Base Stats Editor"
keys Down Down Down Down Right
wait_for "Speed            46"
shoot base-stats-editor
keys Tab
wait_for "Base Stats Editor: TMs and HMs"
keys Down Space
shoot base-stats-tm-hm
keys q
wait_for "Leave without saving your changes? (Y/N)"
keys y
back_at_menu

# The wild Pokémon editor: the second record of Johto grass, its day slot 1's
# level chosen.
keys B
wait_for "Wild Pokemon Editor"
keys Down Right Down Down Down Down Down Down
settle
shoot wild-pokemon
keys q
back_at_menu
keys q
wait_exit >/dev/null

# The trainer editor: a gym leader's party with items and attacks.
start "$DEMO" sample.gbc
back_at_menu
keys c
wait_for "Trainer classes"
keys Down Down Down Down Enter
wait_for "Class 5:"
keys Enter
wait_for "Type: item, attacks"
keys Down Down Down
settle
shoot trainer-editor
keys Escape Escape Escape
back_at_menu
keys q
wait_exit >/dev/null

# The attack data editor on TACKLE, its power selected; then the TM/HM list.
start "$DEMO" sample.gbc
back_at_menu
keys 9
wait_for "Attack Data Editor"
keys Enter
type_text tackle
keys Enter
wait_for "33 TACKLE"
keys Down Down Down
shoot attack-data-editor
keys Escape
back_at_menu
keys a
wait_for "TM/HM Editor"
keys Down Down
shoot tm-hm-editor
keys Escape
back_at_menu
keys q
wait_exit >/dev/null

# The town map editor in a 320 x 100 window, where every half block is one
# pixel of the canvas: a tile picked in Tools and placed on the map.
start "$DEMO" sample.gbc
tm resize-window -t "$PANE" -x 320 -y 100
back_at_menu
keys 6
wait_for "▀"
# Tools (3, 3) is tile 20, a road; placed four times from map cell (7, 6).
keys Down Down Right Right Space Tab Right Right Right Right Right Right Down Down Down Down Down
keys Space Right Space Right Space Right Space Right
shoot town-map --pixels --scale 2
keys Escape
back_at_menu
keys q
wait_exit >/dev/null
# The picture view, from the evolution editor (P): Pokemon 2's front and back
# in its normal colours, twice the size, and in its shiny ones.
start "$DEMO" sample.gbc
tm resize-window -t "$PANE" -x 320 -y 100
back_at_menu
keys 7
wait_for "EVOLUTION EDITOR"
keys Right p
wait_for "▀"
shoot picture-view --pixels --scale 2
keys Escape
wait_for "EVOLUTION EDITOR"
keys q
back_at_menu
keys q
wait_exit >/dev/null

for cell in 106 107 108 109; do
  [[ "$(byte "$DEMO/sample.gbc" $((0x91F52 + cell)))" == 20 ]] || fail "tile 20 is not at map cell $cell"
done
