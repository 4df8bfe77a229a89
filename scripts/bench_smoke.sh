#!/usr/bin/env bash
# Runs every benchmark of a build as a smoke run (--smoke: its smallest
# cases, each for the shortest time it allows), so that the benchmarks keep
# building and running; fails when one exits non-zero or when the build has
# none.
#   scripts/bench_smoke.sh build/release
set -uo pipefail
build=${1:?usage: $0 <build dir>}

shopt -s nullglob
benches=()
for file in "$build"/bench/*_bench; do
  [ -x "$file" ] && benches+=("$file")
done
if [ ${#benches[@]} -eq 0 ]; then
  echo "bench_smoke: no benchmarks in $build/bench (configure with -DTOLVEK_BENCH=ON)" >&2
  exit 1
fi

failed=()
for bench in "${benches[@]}"; do
  echo "== $(basename "$bench")"
  "$bench" --smoke || failed+=("$(basename "$bench")")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench_smoke: failed: ${failed[*]}" >&2
  exit 1
fi
