#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own
# (build/fuzz, or $VRX20_FUZZ_BUILD) and runs each one briefly from its seed
# inputs. Findings stop the script with the fuzzer's report; crash inputs land
# in the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VRX20_FUZZ_BUILD:-$root/build/fuzz}
# A fixed seed and number of runs make the test command's fuzzing repeatable:
# the same commit gives the same inputs on every machine. VRX20_FUZZ_SECONDS
# asks for a longer, timed exploration instead.
if [ -n "${VRX20_FUZZ_SECONDS:-}" ]; then
  limit=(-max_total_time="$VRX20_FUZZ_SECONDS")
  what="for $VRX20_FUZZ_SECONDS s"
else
  limit=(-runs="${VRX20_FUZZ_RUNS:-400000}" -seed=1)
  what="for ${VRX20_FUZZ_RUNS:-400000} runs"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVRX20_FUZZ=ON -DVRX20_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j"$(nproc)"

while read -r target; do
  [ -n "$target" ] || continue
  corpus="$build/corpus/$target"
  # A repeatable run starts from the shipped seeds alone.
  [ -z "${VRX20_FUZZ_SECONDS:-}" ] && rm -rf "$corpus"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/corpus/$target" ] && seeds+=("$root/fuzz/corpus/$target")
  echo "Fuzzing $target $what"
  log="$build/$target.log"
  set +e
  (cd "$build" && "$build/fuzz/$target" "${limit[@]}" "$corpus" "${seeds[@]}") >"$log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "$target found a fault (exit $status); the input is in $build"
    exit "$status"
  fi
  grep -E '^#[0-9]+' "$log" | tail -n 1 || true
done <"$build/fuzz-targets.txt"
