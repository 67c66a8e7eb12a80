#!/usr/bin/env bash
# Without colours (NO_COLOR set, or a terminal that has none) the screens that
# mark a selection by colour alone show it in reverse video or underlined:
# the file selector's highlight, the Pokédex editor's highlighted character,
# the level-up attack editor's selected entry. With colours they keep them.
# usage: no_colour_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

ESC=$'\e'
REVERSE="$ESC[7m"
UNDERLINE="$ESC[4m"
# A foreground or background colour of any palette (39 and 49, the
# terminal's own, are none).
COLOUR_SGR="$ESC\\[(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38|48)[;m]"

# styled_row_begins N TEXT: until row N, attributes included, begins with TEXT.
styled_row_begins() {
  local deadline=$((SECONDS + STEP_TIMEOUT)) line
  while :; do
    line=$(styled_row "$1")
    [[ "$line" == "$2"* ]] && return 0
    ((SECONDS < deadline)) || fail "row $1 does not begin with '$(cat -v <<<"$2")': $(cat -v <<<"$line")"
    sleep 0.05
  done
}

# no_colours: the screen holds no colour at all.
no_colours() {
  local shown
  shown=$(tm capture-pane -e -p -N -t "$PANE")
  ! grep -qE "$COLOUR_SGR" <<<"$shown" || fail "colours shown: $(grep -E "$COLOUR_SGR" <<<"$shown" | head -1 | cat -v)"
}

mkdir -p "$WORK/run"
sample "$WORK/run/sample.gbc"

for setting in NO_COLOR=1 TERM=vt100 colours; do
  step "$setting"
  GSEDIT_ENV=()
  [[ "$setting" != colours ]] && GSEDIT_ENV=("$setting")
  start "$WORK/run"
  wait_row 5 "sample   .gbc"

  # The file selector: ".", "..", then the sample; the highlight on ".".
  if [[ "$setting" == colours ]]; then
    line=$(styled_row 3)
    [[ "$line" != *"$REVERSE"* ]] || fail "colours: the highlight in reverse video"
    grep -qE "^$COLOUR_SGR" <<<"$line" || fail "colours: no colour on the highlight: $(cat -v <<<"$line")"
  else
    styled_row_begins 3 "$REVERSE."
    no_colours
  fi
  keys Down Down
  [[ "$setting" == colours ]] || styled_row_begins 5 "${REVERSE}sample   .gbc"
  keys Enter
  back_at_menu

  # The Pokédex editor: the highlighted character, moved to the third.
  keys 2
  wait_for "Enter pokedex number"
  type_text 1
  keys Enter
  wait_for "When you have finished, press the Enter key."
  keys Right Right
  if [[ "$setting" != colours ]]; then
    line=$(row 1)
    styled_row_begins 1 "${line:0:2}$REVERSE${line:2:1}"
    no_colours
  fi
  keys Enter
  wait_for "Are you sure you would like to change the pokedex???"
  keys n
  wait_for "Enter pokedex number"
  keys Enter
  back_at_menu

  # The level-up attack editor: the Pokémon's number selected, then the
  # first pair's level.
  keys 5
  wait_row 1 "Attack Editor"
  if [[ "$setting" != colours ]]; then
    styled_row_begins 3 "Number: $UNDERLINE 1"
    keys Down
    styled_row_begins 5 "$UNDERLINE-"
    no_colours
  else
    [[ "$(styled_row 3)" != *"$UNDERLINE"* ]] || fail "colours: the selected number underlined"
  fi
  keys Escape
  quit
  tm kill-pane -t "$PANE"
done

echo "PASS"
