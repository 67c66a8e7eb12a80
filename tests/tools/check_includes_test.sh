#!/usr/bin/env bash
# tools/check-includes.sh on small trees, one include each: the arrows it
# lets through and the ones it names; then on this tree, which must pass.
# Usage: bash check_includes_test.sh CHECK_INCLUDES SOURCE_DIR
set -uo pipefail
check=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Each case: expected result, the including file (under src/), the include,
# and the files the include may name (made empty).
cases=(
  "pass|rom/tables/moves.cpp|rom/layout.h|rom/layout.h"
  "pass|rom/tables/moves.cpp|moves.h|rom/tables/moves.h"
  "pass|rom/tables/moves.cpp|text/encode.h|text/encode.h"
  "pass|text/encode.cpp|console/utf8.h|console/utf8.h"
  "pass|console/console.cpp|core/exit.h|core/exit.h"
  "pass|editors/names.cpp|rom/tables.h|rom/tables.h"
  "pass|frontends/terminal/frame.cpp|frontends/terminal/cp437.h|frontends/terminal/cp437.h"
  "pass|frontends/terminal/terminal.cpp|flow/program.h|flow/program.h"
  "pass|main.cpp|frontends/terminal/terminal.h|frontends/terminal/terminal.h"
  "pass|flow/main_menu.cpp|build_settings.h|"
  "fail|rom/rom_file.cpp|editors/editors.h|editors/editors.h"
  "fail|rom/tables/moves.h|flow/program.h|flow/program.h"
  "fail|text/encode.h|rom/layout.h|rom/layout.h"
  "fail|core/exit.h|console/console.h|console/console.h"
  "fail|editors/names.cpp|flow/program.h|flow/program.h"
  "fail|flow/program.cpp|frontends/terminal/terminal.h|frontends/terminal/terminal.h"
  "fail|frontends/terminal/terminal.cpp|frontends/other/host.h|frontends/other/host.h"
  "fail|console/console.cpp|../flow/program.h|flow/program.h"
  "fail|rom/identify.cpp|build_settings.h|"
  "fail|editors/names.cpp|names_table.h|"
  "fail|shared/strings.cpp|core/exit.h|core/exit.h"
)

for c in "${cases[@]}"; do
  IFS='|' read -r expected file include target <<<"$c"
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/src/$(dirname "$file")"
  printf '#include <string>\n\n#include "%s"\n' "$include" >"$tree/src/$file"
  if [[ -n $target ]]; then
    mkdir -p "$tree/src/$(dirname "$target")"
    : >"$tree/src/$target"
  fi
  output=$(bash "$check" "$tree" 2>&1)
  status=$?
  if [[ $expected == pass && $status -ne 0 ]]; then
    echo "FAIL: $file including \"$include\" was refused:"$'\n'"$output"
    failures=$((failures + 1))
  elif [[ $expected == fail ]]; then
    if [[ $status -ne 1 ]]; then
      echo "FAIL: $file including \"$include\" passed (status $status):"$'\n'"$output"
      failures=$((failures + 1))
    elif [[ $output != *"src/$file:3: #include \"$include\""* ]]; then
      echo "FAIL: $file including \"$include\" was refused without naming it:"$'\n'"$output"
      failures=$((failures + 1))
    fi
  fi
done

# Every offending line of a file is named, each once, and no other.
tree=$work/tree
rm -rf "$tree"
mkdir -p "$tree/src/rom" "$tree/src/editors" "$tree/src/flow" "$tree/src/console"
: >"$tree/src/editors/editors.h"
: >"$tree/src/flow/program.h"
: >"$tree/src/console/console.h"
printf '%s\n' '#include "editors/editors.h"' '#include "console/console.h"' \
  '  #  include "flow/program.h"' >"$tree/src/rom/rom_file.cpp"
output=$(bash "$check" "$tree" 2>&1)
expected='includes against the layers (main.cpp > frontends/* > flow > editors > rom > text > console > core):
src/rom/rom_file.cpp:1: #include "editors/editors.h" (rom includes editors, above it)
src/rom/rom_file.cpp:3: #  include "flow/program.h" (rom includes flow, above it)'
if [[ $output != "$expected" ]]; then
  echo "FAIL: the report of two upward includes:"$'\n'"$output"
  failures=$((failures + 1))
fi

# This tree.
if ! output=$(bash "$check" "$source_dir" 2>&1); then
  echo "FAIL: this tree:"$'\n'"$output"
  failures=$((failures + 1))
fi

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
