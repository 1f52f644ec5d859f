#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VRX20_BUILD:-$root/build}
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
# Short fuzzing runs where clang is present.
if [ -x "$root/scripts/fuzz.sh" ] && command -v clang++ >/dev/null; then
  "$root/scripts/fuzz.sh"
fi
