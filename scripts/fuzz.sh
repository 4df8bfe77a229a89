#!/usr/bin/env bash
# Fuzzes the stored-grid reader for a bounded time (seconds, default 30) in a
# clang build with AddressSanitizer and UndefinedBehaviorSanitizer. Any
# finding makes the script fail; its input is kept in the build folder.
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
cmake --build "$build" --target unflatten_fuzzer -j "$jobs"

# The committed seeds stay as they are; new inputs go to a scratch copy.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$here"/tests/fuzz/corpus/* "$corpus"/

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Inputs up to 40000 bytes reach the first version's sizes as well.
"$build/tests/fuzz/unflatten_fuzzer" -max_total_time="$seconds" -max_len=40000 \
  -artifact_prefix="$build/" "$corpus"
