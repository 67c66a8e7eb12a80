#!/usr/bin/env bash
# Fails, naming each one, on an #include "..." in src/ that points up the
# layers or sideways. The layers, from the top:
#
#   main.cpp > frontends/* > flow > editors > rom > text > console > core
#
# A file may include files of its own layer and of any layer below it; each
# folder of frontends/ is a layer of its own height, so one frontend never
# includes another. Subfolders belong to their layer (rom/tables/ is rom).
# Headers generated at build time may be included only by the layers listed
# for them below.
#
# Usage: tools/check-includes.sh [ROOT]   (ROOT: the tree, by default this one)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}/src"

# Generated header: the layers that include it.
declare -A generated=(
  [build_settings.h]="flow"  # cmake/build_settings.h.in: the version
)

# Sets rank and layer to the height and name of a path's layer (the path
# relative to src/); layer is empty when the path is in no layer.
layer_of() {
  rank=-1 layer=
  case $1 in
    main.cpp) rank=7 layer=main.cpp ;;
    frontends/*/*)
      local rest=${1#frontends/}
      rank=6 layer=frontends/${rest%%/*}
      ;;
    flow/*) rank=5 layer=flow ;;
    editors/*) rank=4 layer=editors ;;
    rom/*) rank=3 layer=rom ;;
    text/*) rank=2 layer=text ;;
    console/*) rank=1 layer=console ;;
    core/*) rank=0 layer=core ;;
  esac
}

# Sets path to the file an include names, relative to src/: a quoted include
# is looked for beside the including file first, then from src/.
resolve() {
  local file=$1 name=$2 folder=.
  [[ $file == */* ]] && folder=${file%/*}
  path=$name
  [[ $folder != . && -f $folder/$name ]] && path=$folder/$name
  if [[ $path == ./* || $path == ../* || $path == */./* || $path == */../* ]]; then
    path=$(realpath -ms --relative-to=. "$path")
  fi
}

bad=()
while IFS= read -r hit; do
  file=${hit%%:*}
  file=${file#./}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  text=${text#"${text%%[![:space:]]*}"}
  [[ $text =~ \"([^\"]*)\" ]] || continue
  name=${BASH_REMATCH[1]}
  where="src/$file:$line: $text"

  layer_of "$file"
  if [[ -z $layer ]]; then
    bad+=("$where (src/$file is in no layer)")
    continue
  fi
  from_rank=$rank from_layer=$layer

  if [[ -n ${generated[$name]+set} ]]; then
    [[ " ${generated[$name]} " == *" $from_layer "* ]] ||
      bad+=("$where (a generated header, for ${generated[$name]} only)")
    continue
  fi

  resolve "$file" "$name"
  layer_of "$path"
  if [[ -z $layer ]]; then
    bad+=("$where (not a file of a layer)")
  elif [[ $layer != "$from_layer" ]] && ((rank > from_rank)); then
    bad+=("$where ($from_layer includes $layer, above it)")
  elif [[ $layer != "$from_layer" ]] && ((rank == from_rank)); then
    bad+=("$where ($from_layer includes $layer, beside it)")
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . | sort -t: -k1,1 -k2,2n)

if ((${#bad[@]})); then
  echo "includes against the layers (main.cpp > frontends/* > flow > editors > rom > text > console > core):" >&2
  printf '%s\n' "${bad[@]}" >&2
  exit 1
fi
echo "every include follows the layers"
