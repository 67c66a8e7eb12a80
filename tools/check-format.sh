#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree differs from what
# clang-format makes of it with the project's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r file; do
  clang-format --style=file "$file" | cmp -s - "$file" || bad+=("$file")
done < <(git ls-files -- '*.cpp' '*.h')
if ((${#bad[@]})); then
  printf 'not formatted (run: clang-format -i FILE):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "every C++ file is formatted"
