#!/usr/bin/env bash
# Sets up the machine, builds the deliverables and runs the main job.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" release
exec "$here/build/release/host/fxhost" info "$here/build/release/plugin/Tolvek_OndrafelPro.so"
