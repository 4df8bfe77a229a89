#!/usr/bin/env bash
# Installs the Debian packages the project needs (only when one is missing),
# then configures and builds one configuration.
#   scripts/setup.sh release   optimised deliverables and fxhost  -> build/release
#   scripts/setup.sh test      tests under ASan+UBSan              -> build/test
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-release}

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

jobs=$(nproc)
case "$config" in
  release)
    cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DTOLVEK_TESTS=OFF -DTOLVEK_BENCH=ON
    cmake --build "$here/build/release" -j "$jobs"
    ;;
  test)
    cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=Debug -DTOLVEK_SANITIZE=ON
    cmake --build "$here/build/test" -j "$jobs"
    ;;
  *)
    echo "usage: $0 [release|test]" >&2
    exit 2
    ;;
esac
