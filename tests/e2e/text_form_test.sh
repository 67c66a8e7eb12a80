#!/usr/bin/env bash
# The README's "Your hack as text" example as it stands there (dump, three
# lines changed with sed, apply, diff), then --dry-run, a bad line, the
# header's check, --backup and --patch, from the shell.
# usage: text_form_test.sh GSEDIT_BINARY MAKE_SAMPLE_ROM_BINARY
source "$(dirname "$0")/lib.sh"

cd "$WORK"
sample sample.gbc
cp sample.gbc original.gbc

step "the README's example"
"$GSEDIT" --dump sample.gbc hack.txt
sed -i -e 's/^pokemon 1 name: .*/pokemon 1 name: "SPROUTLE"/' \
  -e 's/^starter 1: .*/starter 1: 1/' \
  -e 's/^learn 1 1: level 1 /learn 1 1: level 3 /' hack.txt
cat >expected <<'TEXT'
Pokémon 1 name: BRAMBLIN -> SPROUTLE
starter 1: 155 KELSLOT -> 1 SPROUTLE
SPROUTLE level-up 1: 1 TACKLE -> 3 TACKLE
TEXT
"$GSEDIT" --apply hack.txt sample.gbc -n >out || fail "--dry-run: exit $?"
diff expected out || fail "--dry-run told another change"
cmp -s sample.gbc original.gbc || fail "--dry-run wrote"
"$GSEDIT" --apply hack.txt sample.gbc >out || fail "--apply: exit $?"
diff expected out || fail "--apply told another change"
status=0
"$GSEDIT" --diff original.gbc sample.gbc >out || status=$?
[[ $status == 1 ]] || fail "--diff: exit $status"
diff expected out || fail "--diff tells another change than --apply"
[[ $(bytes sample.gbc 0x1B0B74 10) == "92 8f 91 8e 94 93 8b 84 50 50" ]] || fail "the name's bytes"
"$GSEDIT" --dump sample.gbc | grep -v '^sha1: ' >again.txt
# The dump names the new starter beside its number, and Pokémon 1 by its
# new name wherever a number stands for it (a trainer's party).
sed -e 's/^starter 1: 1$/starter 1: 1 "SPROUTLE"/' -e 's/ 1 "BRAMBLIN"$/ 1 "SPROUTLE"/' hack.txt |
  grep -v '^sha1: ' | diff - again.txt ||
  fail "the dump of the result is not the text applied"

status=0
"$GSEDIT" --dump sample.gbc ./sample.gbc 2>err || status=$?
[[ $status == 1 ]] || fail "--dump over the image itself: exit $status"
grep -q "the text would replace the image itself" err || fail "$(cat err)"
"$GSEDIT" --dump sample.gbc | grep -v '^sha1: ' | diff - again.txt || fail "--dump wrote over the image"

step "a line that cannot be applied: told with its line and column, nothing written"
cp sample.gbc before.gbc
printf 'pokemon 2 name: "SPROUT"\nstarter 9: 1\n' >bad.txt
status=0
"$GSEDIT" --apply bad.txt sample.gbc >out 2>err || status=$?
[[ $status == 1 && ! -s out ]] || fail "a bad line: exit $status"
grep -qx "bad.txt:2:9: 9 is out of range (1 to 3)" err || fail "the error: $(cat err)"
cmp -s sample.gbc before.gbc || fail "a text with a bad line wrote"

step "another game's text, --read-only, --backup and --patch"
sed 's/^game: Gold$/game: Silver/' hack.txt >silver.txt
status=0
"$GSEDIT" --apply silver.txt sample.gbc >out 2>err || status=$?
[[ $status == 1 ]] || fail "another game's text: exit $status"
grep -q "the text is of Silver, the image of Gold (--force takes it)" err || fail "$(cat err)"
"$GSEDIT" --apply silver.txt sample.gbc --force >out || fail "--force: exit $?"
status=0
"$GSEDIT" --apply hack.txt sample.gbc --read-only >out 2>err || status=$?
[[ $status == 2 ]] || fail "--read-only: exit $status"
printf 'pokemon 2 name: "TWIGLET"\n' | "$GSEDIT" --apply - sample.gbc --backup --patch two.ips >out 2>err ||
  fail "--backup --patch: exit $? $(cat err)"
grep -qx "Pokémon 2 name: CINBLIN -> TWIGLET" out || fail "$(cat out)"
ls sample.gbc.*.bak >/dev/null 2>&1 || fail "no backup: $(cat err)"
cmp -s sample.gbc.*.bak before.gbc || fail "the backup is not the file as it was"
grep -q "patch written: .*two.ips" err || fail "no patch: $(cat err)"
echo "PASS"
