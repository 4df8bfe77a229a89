#!/usr/bin/env bash
# Sets up the machine, builds the deliverables and renders the demo scene.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" release
exec "$here/build/release/host/fxhost" render "$here/build/release/plugin/Tolvek_OndrafelPro.so" \
  "$here/examples/demo.scene.json" -o demo.png
