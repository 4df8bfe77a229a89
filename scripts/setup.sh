#!/usr/bin/env bash
# Installs the Debian packages the project needs (only when one is missing;
# through sudo when not run as root), then configures and builds one
# configuration.
#   scripts/setup.sh release [DIR]  optimised deliverables, fxhost, benchmarks  (DIR: build/release)
#   scripts/setup.sh test [DIR]     tests under ASan+UBSan                      (DIR: build/test)
#   scripts/setup.sh clang [DIR]    deliverables, fxhost and benchmarks with clang, warnings
#                                   as errors (the test build compiles the tests) (DIR: build/clang)
# JOBS sets the number of parallel compile jobs (default: the machine's cores).
# TOLVEK_TESTS=ON adds the test suite to the release build (test.sh runs it
# there too, so that what users run is what was tested).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-release}
build=${2:-$here/build/$config}
jobs=${JOBS:-$(nproc)}

missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$here/scripts/packages.txt"
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

case "$config" in
  release)
    options=(-DCMAKE_BUILD_TYPE=Release "-DTOLVEK_TESTS=${TOLVEK_TESTS:-OFF}" -DTOLVEK_BENCH=ON) ;;
  test)
    options=(-DCMAKE_BUILD_TYPE=Debug -DTOLVEK_SANITIZE=ON) ;;
  clang)
    options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
             -DTOLVEK_WERROR=ON -DTOLVEK_TESTS=OFF -DTOLVEK_BENCH=ON) ;;
  *)
    echo "usage: $0 release|test|clang [build folder]" >&2
    exit 2 ;;
esac
cmake -S "$here" -B "$build" "${options[@]}"
cmake --build "$build" -j "$jobs"
