#!/usr/bin/env bash
# The terminal, attacked: file names that hold escape sequences, a newline,
# C1 controls, invalid UTF-8 and 255 bytes (the longest name Linux allows),
# and ROM text holding every byte value. Only glyphs and the frontend's own
# sequences may reach the terminal: the bytes the program writes are taken
# from the pane and checked. Every such file can still be picked and opened.
# usage: hostile_names_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

# start_captured DIR ARGS...: like start, but every byte the program writes
# to the terminal lands in $RAW (the capture begins before the program does).
start_captured() {
  local dir=$1 cmd
  shift
  RUNS=$((RUNS + 1))
  STATUS_FILE="$WORK/status.$RUNS"
  RAW="$WORK/raw.$RUNS"
  rm -f "$WORK/go"
  printf -v cmd '%q ' sh -c 'while [ ! -e "$1" ]; do sleep 0.02; done; shift; "$@"; echo $? >"$0.tmp" && mv "$0.tmp" "$0"' \
    "$STATUS_FILE" "$WORK/go" env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 "$GSEDIT" "$@"
  PANE=$(tm new-window -d -P -F '#{pane_id}' -t hold: -c "$dir" "$cmd")
  STATUS_PANE=$PANE
  tm resize-window -t "$PANE" -x 80 -y 25 2>/dev/null || true
  tm pipe-pane -o -t "$PANE" "cat > $(printf %q "$RAW")"
  touch "$WORK/go"
}

# check_raw FILE: the terminal received nothing but text and the frontend's
# own control sequences (cursor placement, colours, modes, the sixel and kitty
# image forms and their probes). Prints what else it found.
check_raw() {
  perl -e '
    local $/; open my $f, "<:raw", $ARGV[0] or die; my $s = <$f>;
    my @bad;
    # The frontend speaks CSI, DCS (sixel), APC (kitty) and charset choices.
    $s =~ s/\e\[[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]//g;
    $s =~ s/\eP[^\e]*\e\\//g;
    $s =~ s/\e_[^\e]*\e\\//g;
    $s =~ s/\e[()*+][0-9A-Za-z]//g;
    $s =~ s/\e[=>78MDEc]//g;
    while ($s =~ /(\e.{0,12})/sg) { push @bad, "escape: " . unpack("H*", $1) }
    # Line and cursor moves, and the shift-in ncurses sends with its resets.
    while ($s =~ /([\x00-\x07\x0b\x0c\x10-\x1f\x7f])/g) { push @bad, sprintf("control 0x%02x", ord $1) }
    # What is left must be UTF-8 text without the C1 controls.
    utf8::decode($s) or push @bad, "invalid UTF-8";
    while ($s =~ /([\x{80}-\x{9f}])/g) { push @bad, sprintf("C1 control U+%04X", ord $1) }
    my %seen; @bad = grep { !$seen{$_}++ } @bad;
    print join("\n", @bad[0 .. ($#bad < 9 ? $#bad : 9)]), "\n" if @bad;
    exit(@bad ? 1 : 0);
  ' "$@"
}

# contains FILE BYTES: whether FILE holds the byte string (printf format).
contains() {
  local needle
  needle=$(printf "$2" | od -An -tx1 -v | tr -d ' \n')
  od -An -tx1 -v "$1" | tr -d ' \n' | grep -q "$needle"
}

TITLE_BEFORE=$(tm display-message -p -t hold: '#{pane_title}')

# Each name lives alone in its folder, so it is the third row of the list
# (after "." and ".."). Names as printf formats.
NAMES=(
  'a\033]0;PWNED\007b.gbc'                 # sets the window title
  'c\033[2J\033[31mRED\033[?1049l.gbc'     # clears, colours, leaves the screen
  'line\nbreak.gbc'                        # a newline
  'bad\377\376\303(\233[7m.gbc'            # invalid UTF-8 and a raw 8-bit CSI
  'c1\302\2337m\302\235X.gbc'              # C1 CSI and OSC, as UTF-8
  'del\177\010\a.gbc'                      # DEL, backspace, bell
)
LONG=$(printf 'L%.0s' $(seq 251)).gbc      # 255 bytes: NAME_MAX on Linux
NAMES+=("$LONG")

sample "$WORK/original.gbc"
i=0
for format in "${NAMES[@]}"; do
  i=$((i + 1))
  dir="$WORK/names$i"
  mkdir -p "$dir"
  name=$(printf "$format"; echo x)
  name=${name%x}
  cp "$WORK/original.gbc" "$dir/$name"
  step "name $i ($(printf %q "$name" | cut -c1-40)): listed, picked and opened"
  start_captured "$dir"
  wait_row 2 "Use the up and down arrow keys to select a file/directory, then press enter"
  keys Down Down
  settle 0.2
  keys Enter
  wait_for "This rom has been detected as Pokémon Gold"
  back_at_menu
  keys q
  status=$(wait_exit)
  [[ "$status" == 0 ]] || fail "exit status $status"
  expect_changes_within "$WORK/original.gbc" "$dir/$name" $CREDIT_FIRST $CREDIT_LAST
  [[ -n "$(changed_offsets "$WORK/original.gbc" "$dir/$name")" ]] || fail "the file was not opened"
  settle 0.2
  bad=$(check_raw "$RAW") || fail "the terminal received bytes of the name: $bad"
  contains "$RAW" "$format" && fail "the name reached the terminal as it is"
  [[ "$(tm display-message -p -t "$PANE" '#{pane_title}')" != *PWNED* ]] || fail "the window title was set"
  tm kill-pane -t "$PANE"
done

step "a 255-byte folder name: a path of over 300 characters, walked into and shown in 80 columns"
deep="$WORK/deep"
mkdir -p "$deep/$LONG"
cp "$WORK/original.gbc" "$deep/$LONG/$LONG"
start "$deep"
wait_row 2 "Use the up and down arrow keys to select a file/directory, then press enter"
keys Down Down
settle 0.2
keys Enter
wait_row 1 "..."
[[ "$(row 1 | tr -d ' ')" == *LLLL.gbc ]] || fail "row 1 does not end with the path's end: $(row 1)"
keys Down Down
settle 0.2
keys Enter
wait_for "This rom has been detected as Pokémon Gold"
back_at_menu
keys q
status=$(wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"
[[ -n "$(changed_offsets "$WORK/original.gbc" "$deep/$LONG/$LONG")" ]] || fail "the file was not opened"
tm kill-pane -t "$PANE"

step "a second gsedit on the same file is refused; the report's name is harmless too"
# The first gsedit holds the file at its main menu; the second one, on the
# same file, is refused with a message naming it, printed on the terminal.
name=$(printf "${NAMES[0]}")
start "$WORK/names1" "$name"
FIRST=$PANE
FIRST_STATUS=$STATUS_FILE
back_at_menu
start_captured "$WORK/names1" "$name"
status=$(wait_exit)
[[ "$status" != 0 ]] || fail "a file open in another gsedit was opened"
settle 0.2
bad=$(check_raw "$RAW") || fail "the report sent these to the terminal: $bad"
contains "$RAW" "${NAMES[0]}" && fail "the report wrote the name as it is"
screen | grep -qF "PWNED" || fail "the report does not name the file"
screen | grep -qF "another gsedit" || fail "the report does not say why"
tm kill-pane -t "$PANE"
PANE=$FIRST
STATUS_PANE=$FIRST
STATUS_FILE=$FIRST_STATUS
keys q
status=$(wait_exit)
[[ "$status" == 0 ]] || fail "the first gsedit: exit status $status"
tm kill-pane -t "$PANE"

step "a terminal that cannot place the cursor is refused, not drawn on blind"
mkdir -p "$WORK/dumb"
cp "$WORK/original.gbc" "$WORK/dumb/sample.gbc"
RUNS=$((RUNS + 1))
STATUS_FILE="$WORK/status.$RUNS"
printf -v cmd '%q ' sh -c '"$@"; echo $? >"$0.tmp" && mv "$0.tmp" "$0"' "$STATUS_FILE" \
  env TERM=dumb LANG=C.UTF-8 LC_ALL=C.UTF-8 "$GSEDIT" sample.gbc
PANE=$(tm new-window -d -P -F '#{pane_id}' -t hold: -c "$WORK/dumb" "$cmd")
STATUS_PANE=$PANE
status=$(wait_exit)
[[ "$status" != 0 ]] || fail "TERM=dumb: exit status 0"
wait_for "cannot use this terminal"
cmp -s "$WORK/original.gbc" "$WORK/dumb/sample.gbc" || fail "TERM=dumb: the file was written"
tm kill-pane -t "$PANE"

step "ROM text holding every byte value"
# Each table holds every byte its check lets through (the evolution and
# level-up editors show every byte of a name): names 1 to 13 the codes 0x7F
# to 0xFF, the only ones a Pokemon name holds besides 0x50, 0x4F and 0x54;
# every attack name one of seven pieces of the codes 0x01 to 0x7E, so that
# the level-up editor shows each piece; item 1 twenty codes of each kind, the
# names it is written over left empty; Pokedex entry 1 every byte but its end
# code 0x50.
ROM_DIR="$WORK/bytes"
mkdir -p "$ROM_DIR"
cp "$WORK/original.gbc" "$ROM_DIR/bytes.gbc"
perl -e '
  open my $f, "+<:raw", $ARGV[0] or die;
  my $all = join "", map { chr } 0 .. 255;
  (my $no_end = $all) =~ s/\x50//;
  seek $f, 0x1B0B74, 0; print $f join("", map { chr } 0x7F .. 0xFF) . "\x50";
  my @low = grep { $_ != 0x50 } 0x01 .. 0x7E;
  my @pieces;
  push @pieces, join("", map { chr } splice(@low, 0, 18)) while @low;
  seek $f, 0x1B1574, 0; print $f join("", map { $pieces[$_ % 7] . "\x50" } 0 .. 250);
  seek $f, 0x1B0000, 0;
  print $f "\x01\x07\x1B\x3F\x46\x4E\x4F\x51\x52\x54\x55\x57\x5A\x7F\x80\x9B\xBE\xE0\xF8\xFF";
  print $f "\x50" x 13;
  # Pokedex entry 1: its text begins five bytes after the first 0x50.
  seek $f, 0x1A0000, 0; print $f "\x80\x50\x01\x02\x03\x04" . $no_end . "\x50" . $no_end . "\x50";
' "$ROM_DIR/bytes.gbc"
start_captured "$ROM_DIR" bytes.gbc
wait_row 15 "Please make a selection"
keys 7
wait_row 1 "                                 EVOLUTION EDITOR"
for _ in $(seq 26); do keys Right; settle 0.03; done
keys Escape
back_at_menu
keys 5
wait_row 1 "Attack Editor"
for _ in $(seq 26); do keys Right; settle 0.03; done
keys Escape
back_at_menu
keys 3
settle 0.5
keys Space
settle 0.3
keys Enter
wait_for "Are you sure you want to change this item?"
keys n
back_at_menu
keys 2
wait_for "Enter pokedex number"
type_text 1
keys Enter
wait_for "Use arrow keys to navigate"
keys Enter
wait_for "Are you sure you would like to change the pokedex???"
keys n
wait_for "Enter pokedex number"
keys Enter
back_at_menu
keys 1
type_text 3
keys Enter
wait_for "Would you like to edit this?"
keys n
back_at_menu
keys q
status=$(wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"
settle 0.2
# Game text is shown as glyphs only: no byte of it rings the bell (character 7).
bad=$(check_raw "$RAW") || fail "ROM text sent these to the terminal: $bad"
[[ "$(tm display-message -p -t hold: '#{pane_title}')" == "$TITLE_BEFORE" ]] || fail "the window title changed"
echo "PASS"
