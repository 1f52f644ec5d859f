#!/usr/bin/env bash
# Builds everything and runs every test: short fuzzing runs of the decoders
# where clang is present, then the test suite (whose summary closes the output).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VRX20_BUILD:-$root/build}
"$root/scripts/build.sh"
"$root/scripts/check-format.sh"
if [ -x "$root/scripts/fuzz.sh" ] && command -v clang++ >/dev/null; then
  "$root/scripts/fuzz.sh"
fi
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
