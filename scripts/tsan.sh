#!/usr/bin/env bash
# Builds the render-thread and pool tests under ThreadSanitizer and runs them;
# any report fails the run.
#   scripts/tsan.sh [DIR]   (DIR: build/tsan; JOBS sets the compile jobs)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/tsan}
jobs=${JOBS:-$(nproc)}
targets=(engine_render_thread_test engine_recycling_pool_test)

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTOLVEK_TSAN=ON -DTOLVEK_GL_TESTS=OFF
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
for target in "${targets[@]}"; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$build/tests/engine/$target"
done
