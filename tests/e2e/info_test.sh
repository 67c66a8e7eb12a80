#!/usr/bin/env bash
# gsedit --info FILE: the game, version, language and the place of every table
# with how it was found, printed without writing a byte; exit 1 with the
# message --diff gives for a file that cannot be read or is no image file.
# usage: info_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

"$MAKE_SAMPLE_ROM" --layout crystal "$WORK/crystal.gbc"
"$MAKE_SAMPLE_ROM" --layout shifted "$WORK/shifted.gbc"
cp "$WORK/crystal.gbc" "$WORK/before.gbc"

"$GSEDIT" --info "$WORK/crystal.gbc" >"$WORK/out" || fail "--info on Crystal: exit $?"
diff -u - "$WORK/out" <<EXPECTED || fail "Crystal report differs"
File: $WORK/crystal.gbc
Size: 2097152 bytes
Game: Pokémon Crystal
Version: 0
Language: E
Tables:
  PokemonNames             0x53384   found through the code
  ItemNames                0x1C8000  found through the code
  MoveNames                0x1C9F29  found through the code
  PokedexDataPointerTable  0x44378   found through the code
  EvosAttacksPointers      0x425B1   found through the code
  EvosAttacks              0x427A7   found through the code
  TownMapGFX               0xF8BA0   found through the code
  JohtoMap                 0x91FFF   found through the code
  KantoMap                 0x92168   found through the code
  CopyrightGFX             0xE4000   found through the code
  StarterGifts             0x78CA3   found through the code
  TrainerGroups            0x39999   found through the code
  TypeNames                0x5097B   found through the code
  TMHMMoves                0x1167A   found through the code
  Moves                    0x41AFB   found through the code
  BaseData                 0x51424   found through the code
  PokemonPicPointers       0x120000  found through the code
  UnownPicPointers         0x124000  found through the code
  FixPicBankTable          none      no known offset
  EggPic                   0x120E00  found through the code
  PokemonPalettes          0xA8CE    found through the code
  JohtoGrassWildMons       0x2A5E9   found through the code
  JohtoWaterWildMons       0x2B11D   found through the code
  KantoGrassWildMons       0x2B274   found through the code
  KantoWaterWildMons       0x2B7F7   found through the code
  SwarmGrassWildMons       0x2B8D0   found through the code
  SwarmWaterWildMons       0x2B92F   found through the code
  Pokedex entry banks:      0x60 0x6E 0x73 0x74
  Starter gift bytes:       0x78CA3 0x78CE5 0x78D21
  Trainer parties:         0x39A1F to 0x3A5AE, 67 classes, 128 trainers, free space 6738 bytes
  Move tutor code:          0x492A8
  Wild Pokemon records:     61 38 30 24 2 0 (grass and water of Johto, Kanto, swarms)
  Wild Pokemon bank 0x0A:   790 bytes free at its end
Checksums:
  header (0x14D):           0x24 holds
  global (0x14E):           0xA2A2 holds
  Stadium block (0x1FFDF8): holds
EXPECTED
cmp -s "$WORK/crystal.gbc" "$WORK/before.gbc" || fail "--info changed the file"

# The hack: the names and the town maps moved, the code says where.
"$GSEDIT" --info "$WORK/shifted.gbc" >"$WORK/out" || fail "--info on the hack: exit $?"
grep -qx "Game: Pokémon Gold" "$WORK/out" || fail "the hack is not Gold"
grep -qx "  PokemonNames             0x1B0B75  found through the code" "$WORK/out" || fail "hack names"
grep -qx "  MoveNames                0x1B1575  found through the code" "$WORK/out" || fail "hack attacks"
grep -qx "  JohtoMap                 0x91F55   found through the code" "$WORK/out" || fail "hack map"
grep -qx "  TypeNames                0x509B4   found through the code" "$WORK/out" || fail "hack types"
grep -qx "  TMHMMoves                0x11A68   found through the code" "$WORK/out" || fail "hack TMs"
grep -qx "  Moves                    0x41B00   found through the code" "$WORK/out" || fail "hack attacks' data"
grep -qx "  JohtoGrassWildMons       0x2AB3A   found through the code" "$WORK/out" || fail "hack wild"

# A German Gold: unknown, its letter named, the code still followed.
cp "$WORK/shifted.gbc" "$WORK/german.gbc"
printf 'D' | dd of="$WORK/german.gbc" bs=1 seek=$((0x142)) conv=notrunc 2>/dev/null
"$GSEDIT" --info "$WORK/german.gbc" >"$WORK/out" || fail "--info on German: exit $?"
grep -q "^Game: unknown" "$WORK/out" || fail "German Gold is not unknown"
grep -qx "Language: D" "$WORK/out" || fail "no language letter D"
grep -qx "  PokemonNames             0x1B0B75  found through the code" "$WORK/out" || fail "German names"

# The copyright tiles through their own load (30 tiles, Crystal 29) in every
# layout, beside the other tile loads that differ from it only in count and
# target; an unknown image (German) takes either count.
"$MAKE_SAMPLE_ROM" --layout gold "$WORK/gold.gbc"
"$MAKE_SAMPLE_ROM" --layout silver "$WORK/silver.gbc"
cp "$WORK/crystal.gbc" "$WORK/german_crystal.gbc"
printf 'D' | dd of="$WORK/german_crystal.gbc" bs=1 seek=$((0x142)) conv=notrunc 2>/dev/null
for image in gold silver crystal shifted german german_crystal; do
  "$GSEDIT" --info "$WORK/$image.gbc" >"$WORK/out" || fail "--info on $image: exit $?"
  grep -qx "  CopyrightGFX             0xE4000   found through the code" "$WORK/out" ||
    fail "$image: $(grep CopyrightGFX "$WORK/out")"
done

# A cut image: Gold's known offsets lie past its end, so no table passes its
# check there; its copyright loads still point, at tiles past its end.
head -c 4096 "$WORK/crystal.gbc" >"$WORK/cut.gbc"
"$GSEDIT" --info "$WORK/cut.gbc" >"$WORK/out" || fail "--info on a cut file: exit $?"
grep -q "^Game: unknown" "$WORK/out" || fail "a cut Crystal is not unknown"
grep -qx "  PokemonNames             none      not found" "$WORK/out" || fail "cut: names"
grep -qx "  PokedexDataPointerTable  none      no known offset" "$WORK/out" || fail "cut: Pokedex"
grep -qx "  CopyrightGFX             none      no credit: the tiles would run past the end of the file" \
  "$WORK/out" || fail "cut: $(grep CopyrightGFX "$WORK/out")"

# bounded ARGS...: gsedit ARGS under a time and a memory limit, so that reading
# a device, a pipe or a huge file whole fails here instead of hanging the test
# or filling the machine's memory. The sanitizers' build reserves far more
# address space than any limit would allow, so it gets their own RSS limit.
sanitized=$(ldd "$GSEDIT" 2>/dev/null | grep -c libasan || true)
bounded() {
  if ((sanitized)); then
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=512" \
      timeout -k 2 5 "$GSEDIT" "$@"
  else
    (ulimit -v 1048576 && exec timeout -k 2 5 "$GSEDIT" "$@")
  fi
}

# A file that cannot be read or is no image file: nothing on stdout, exit 1,
# and the message --diff gives for it (--diff ends 2 on trouble, 1 meaning
# that the images differ). A missing file, a device that never ends, a pipe
# with no writer, a folder and a sparse file past the size limit.
mkfifo "$WORK/fifo.gbc"
truncate -s 3G "$WORK/huge.gbc"
while IFS='|' read -r file message; do
  status=0
  bounded --info "$file" >"$WORK/out" 2>"$WORK/err" || status=$?
  [[ $status == 1 ]] || fail "--info $file: exit $status"
  [[ "$(cat "$WORK/err")" == "$message" ]] || fail "--info $file: $(head -c 300 "$WORK/err")"
  [[ ! -s "$WORK/out" ]] || fail "--info $file printed a report"
  status=0
  bounded --diff "$file" "$WORK/crystal.gbc" >"$WORK/out" 2>"$WORK/diff_err" || status=$?
  [[ $status == 2 ]] || fail "--diff $file: exit $status: $(head -c 300 "$WORK/diff_err")"
  cmp -s "$WORK/err" "$WORK/diff_err" || fail "--diff $file: $(head -c 300 "$WORK/diff_err")"
done <<CASES
$WORK/missing.gbc|gsedit: $WORK/missing.gbc: cannot open for reading: No such file or directory
/dev/zero|gsedit: /dev/zero: not a regular file
$WORK/fifo.gbc|gsedit: $WORK/fifo.gbc: not a regular file
$WORK|gsedit: $WORK: not a regular file
$WORK/huge.gbc|gsedit: $WORK/huge.gbc: too large for a Game Boy ROM image (3221225472 bytes)
CASES
[[ ! -e "$WORK/missing.gbc" ]] || fail "--info made the missing file"

status=0
"$GSEDIT" --info >/dev/null 2>"$WORK/usage" || status=$?
[[ $status == 2 ]] || fail "--info alone: exit $status"
"$GSEDIT" --help | grep -q -- "--info" || fail "--help does not name --info"
echo ok
