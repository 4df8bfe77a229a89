#!/usr/bin/env bash
# Fuzzes the stored-grid reader and the scene reader for a bounded time
# (seconds, default 30, shared between the two) in a clang build with
# AddressSanitizer and UndefinedBehaviorSanitizer. The scene fuzzer loads
# what the reader accepts into the real effect, which starts its GL engine
# on llvmpipe. Any finding makes the script fail; its input is kept in the
# build folder.
#   scripts/fuzz.sh [SECONDS] [DIR]   (DIR: build/fuzz; JOBS sets the compile jobs)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=${2:-$here/build/fuzz}
jobs=${JOBS:-$(nproc)}

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DTOLVEK_FUZZ=ON -DTOLVEK_SANITIZE=ON -DTOLVEK_TESTS=OFF >/dev/null
cmake --build "$build" --target unflatten_fuzzer scene_fuzzer -j "$jobs"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$here/tests/lsan.supp
# No rasteriser threads: nothing is drawn, and LeakSanitizer, which libFuzzer
# runs after inputs that leave memory behind, stops fewer threads.
export LP_NUM_THREADS=0
share=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))

# Runs one target on a scratch copy of its committed seeds, which stay as
# they are; further arguments go to the target. The copy goes however the
# script ends: a finding ends it at once.
corpus=
trap 'rm -rf "$corpus"' EXIT
fuzz() {
  local target=$1 seeds=$2 max_len=$3
  shift 3
  corpus=$(mktemp -d)
  cp "$seeds"/* "$corpus"/
  "$build/tests/fuzz/$target" -max_total_time="$share" -max_len="$max_len" \
    -artifact_prefix="$build/$target-" "$@" "$corpus"
  rm -rf "$corpus"
}

# Inputs up to 40000 bytes reach the first version's sizes as well.
fuzz unflatten_fuzzer "$here/tests/fuzz/corpus" 40000
fuzz scene_fuzzer "$here/tests/fuzz/scene_corpus" 8192 -dict="$here/tests/fuzz/scene.dict"
