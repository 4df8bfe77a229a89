#!/usr/bin/env bash
# Sets up the machine, builds the deliverables and renders one frame of each
# deliverable's demo scene.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" release
fxhost="$here/build/release/host/fxhost"
plugins="$here/build/release/plugin"
"$fxhost" render "$plugins/Tolvek_OndrafelPro.so" "$here/examples/demo.scene.json" -o demo.png
"$fxhost" render "$plugins/Tolvek_Kalivrant.so" "$here/examples/demo_kalivrant.scene.json" \
  -o demo_kalivrant.png
