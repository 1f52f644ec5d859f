#!/usr/bin/env bash
# Configures and builds into build/ (or $VRX20_BUILD): everything, or the
# targets named in $VRX20_TARGETS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VRX20_BUILD:-$root/build}
"$root/scripts/deps.sh"
launcher=()
# ccache, where installed, shares compiled objects between checkouts.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Debug information is line tables only (-g1): backtraces and sanitizer
# reports keep their file and line, and the build takes about a third less
# time than with full debug information.
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=${VRX20_BUILD_TYPE:-RelWithDebInfo} \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_DEBUG="-g1" "$@" >/dev/null
# VRX20_TARGETS names the targets to build (blank-separated); all by default.
# VRX20_JOBS caps the parallel compiles (the number of processors by default).
targets=()
for t in ${VRX20_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"${VRX20_JOBS:-$(nproc)}" "${targets[@]}"
