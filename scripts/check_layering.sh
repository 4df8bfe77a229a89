#!/usr/bin/env bash
# Fails when a source file includes a module above its own. From the bottom:
# sdk, core, surface, engine, scene, plugin. Inside plugin, the command table
# with its guard needs only core, plugin/grid stays free of GL, and the shared
# code knows nothing of one deliverable's code. The simulated host sees only
# sdk and core.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=()
for folder in sdk core surface engine scene plugin editor host; do
  [ -d "$folder" ] && folders+=("$folder")
done
find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort | xargs awk '
function module_of(path) {
  if (path ~ /^plugin\/command_table\./) return "plugin/guard"
  if (path ~ /^plugin\/(grid|deliverable|variant)\//) { split(path, p, "/"); return p[1] "/" p[2] }
  split(path, p, "/"); return p[1]
}
BEGIN {
  allowed["sdk"] = "sdk"
  allowed["core"] = "sdk core"
  allowed["surface"] = "sdk core surface"
  allowed["engine"] = "sdk core surface engine"
  allowed["scene"] = "sdk core surface engine scene"
  allowed["plugin/guard"] = "sdk core plugin/guard"
  allowed["plugin/grid"] = "sdk core surface plugin/grid"
  allowed["plugin"] = "sdk core surface engine scene plugin/guard plugin/grid plugin"
  allowed["editor"] = allowed["plugin"] " editor"
  allowed["plugin/deliverable"] = allowed["editor"] " plugin/deliverable"
  allowed["plugin/variant"] = allowed["plugin/deliverable"] " plugin/variant"
  allowed["host"] = "sdk core host"
  failed = 0
}
/^[ \t]*#[ \t]*include[ \t]*"[a-z_]+\// {
  match($0, /"[^"]+"/)
  included = substr($0, RSTART + 1, RLENGTH - 2)
  from = module_of(FILENAME); to = module_of(included)
  if ((" " allowed[from] " ") !~ (" " to " ")) {
    print FILENAME " includes " included ": " from " may include only " allowed[from]
    failed = 1
  }
}
END {
  if (!failed) print "layering: every include points down"
  exit failed
}'
