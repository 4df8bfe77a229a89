#!/usr/bin/env bash
# Sets up the machine, builds the test configuration and runs every test,
# then the same tests on the release build, then the sanitizer, fuzzing,
# clang and benchmark checks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" test
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$here/tests/lsan.supp
# llvmpipe rasterises on the calling thread: the test images are small, and
# without the driver's idle worker threads LeakSanitizer's stop-the-world at
# exit has fewer threads to suspend (it has crashed suspending them on a
# loaded two-core machine).
export LP_NUM_THREADS=0
ctest --test-dir "$here/build/test" --output-on-failure -j "$(nproc)"
# The same tests on the release build that ./run.sh makes and users run:
# optimised code, linked as users link it, fails where the sanitized build
# does not.
TOLVEK_TESTS=ON "$here/scripts/setup.sh" release
ctest --test-dir "$here/build/release" --output-on-failure -j "$(nproc)"
# The render thread and the pools under ThreadSanitizer.
"$here/scripts/tsan.sh"
# The stored-grid reader is fed arbitrary bytes for a bounded time.
"$here/scripts/fuzz.sh" 30
# Warnings are errors in a clang build of the deliverables, fxhost and the
# benchmarks; each benchmark runs once briefly so that none rots.
"$here/scripts/setup.sh" clang
"$here/scripts/bench_smoke.sh" "$here/build/clang"
