#!/usr/bin/env bash
# Builds the programs and starts vrx20 connected to the emulated monitor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VRX20_BUILD:-$root/build}
# The programs only (vrx20, vrx20-sim, vrx20-sim-modem: all that
# `cmake --install` and cpack take from the build); the test suites are
# built by scripts/test.sh.
VRX20_TARGETS=programs "$root/scripts/build.sh"
demo=${VRX20_HOME:-$root/build/demo-home}
mkdir -p "$demo"
export VRX20_HOME=$demo
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
if [ -x "$build/sim/vrx20-sim" ]; then
  port_file=$(mktemp)
  "$build/sim/vrx20-sim" --demo >"$port_file" &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
  port=$(head -n1 "$port_file" | sed 's|^/dev/||')
  echo "Emulated monitor on /dev/$port"
  "$build/sim/vrx20-sim" --write-config "$demo/config.r20" "$port"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under Xvfb (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/vrx20" "$@"
fi
"$build/vrx20" "$@"
