#!/usr/bin/env bash
# Checks that no source folder includes a folder above it. A folder may include itself and every folder on a
# lower floor; tools, tests, bench and fuzz stand on top of all of src/. Prints each include against the order
# and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Floor of each folder of src/; folders on one floor may not include each other. Particles stand on graphics:
# they are drawn through its texture table and drawing state.
declare -A floor=(
  [base]=1 [platform]=2 [script]=3 [resources]=4
  [sound]=5 [graphics]=5 [particles]=6
  [runtime]=7 [startup]=8
)

status=0
for dir in "${!floor[@]}"; do
  [ -d "src/$dir" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#\s*include\s+"([^"]+)".*/\1/' <<<"$line")
    target=${included%%/*}
    [ "$target" = "$dir" ] && continue
    if [ -z "${floor[$target]+x}" ]; then
      echo "$file: includes $included, of a folder the layer order does not know"
      status=1
    elif [ "${floor[$target]}" -ge "${floor[$dir]}" ]; then
      echo "$file: $dir (floor ${floor[$dir]}) includes $included (floor ${floor[$target]})"
      status=1
    fi
  done < <(grep -HnE '^\s*#\s*include\s+"[a-z]+/' "src/$dir"/*.h "src/$dir"/*.cpp 2>/dev/null | sed -E 's/^([^:]+):[0-9]+:/\1:/')
done
if [ "$status" -eq 0 ]; then
  echo "layers: every include of src/ runs down the order base < platform < script < resources < sound, graphics < particles < runtime < startup"
fi
exit "$status"
