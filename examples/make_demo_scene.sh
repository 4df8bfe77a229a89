#!/usr/bin/env bash
# Makes demo.scene.json from demo_base.json the way a user would: a 4 x 4
# grid, its control points pushed back in depth towards the left and right
# edges and waved along the rows, each change sent to the effect, which
# keeps its grid in step.
#   examples/make_demo_scene.sh FXHOST PLUGIN
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fxhost=${1:?usage: $0 FXHOST PLUGIN}
plugin=${2:?usage: $0 FXHOST PLUGIN}
changes=(--set Rows=4 --set Columns=4)
for row in 0 1 2 3 4; do
  for column in 0 1 2 3 4; do
    z=$(awk -v r="$row" -v c="$column" \
      'BEGIN { printf "%.1f", -170 * ((c - 2) / 2) ^ 2 + 60 * sin(3.14159265 * r / 2) }')
    changes+=(--set "R$((row + 1))-P$((column + 1)) Position Z=$z")
  done
done
"$fxhost" scene "$plugin" "$here/demo_base.json" "${changes[@]}" --save "$here/demo.scene.json"
