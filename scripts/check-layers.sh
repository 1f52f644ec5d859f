#!/usr/bin/env bash
# Fails when an include crosses the layers of the program (see
# scripts/layers/check_layers.py): a lower floor including a higher one, the
# hub included outside the hub, a Qt header in a logic library, the link
# including a data-file header. Each include is judged by the file it reads
# under the build's include folders; the compile commands and the logic
# libraries with their sources are read from the build folder ($VRX20_BUILD
# or build/). --self-test first shows that a planted violation of each kind
# is found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VRX20_BUILD:-$root/build}
exec python3 "$root/scripts/layers/check_layers.py" --root "$root" \
  --compile-commands "$build/compile_commands.json" "$@"
