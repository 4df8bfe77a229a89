#!/usr/bin/env bash
# Builds the render-thread and pool tests under ThreadSanitizer in build/tsan
# and runs them; any report fails the run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/tsan"
targets=(engine_render_thread_test engine_recycling_pool_test)

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTOLVEK_TSAN=ON
cmake --build "$build" -j 3 --target "${targets[@]}"
for target in "${targets[@]}"; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$build/tests/engine/$target"
done
