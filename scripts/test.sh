#!/usr/bin/env bash
# Builds everything and runs every test: short fuzzing runs of the decoders
# where clang is present, the tests that need no window (and the window tests
# of the tables) built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of their own (build-sanitize, or $VRX20_SANITIZE_BUILD;
# VRX20_SANITIZE=0 skips it),
# the tests that run a second thread with ThreadSanitizer, then the whole test
# suite (whose summary closes the output).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VRX20_BUILD:-$root/build}
"$root/scripts/build.sh"
"$root/scripts/check-format.sh"
# Includes follow the layers; an install into a temporary prefix starts.
"$root/scripts/check-layers.sh" --self-test
"$root/scripts/check-install.sh"
if [ -x "$root/scripts/fuzz.sh" ] && command -v clang++ >/dev/null; then
  "$root/scripts/fuzz.sh"
fi
export QT_QPA_PLATFORM=offscreen
if [ "${VRX20_SANITIZE:-1}" != 0 ]; then
  sanitize_build=${VRX20_SANITIZE_BUILD:-$root/build-sanitize}
  # Any finding fails the test that met it; leaks inside the system's font
  # and bus libraries are suppressed. The test executables list their tests
  # while they are built, so the options hold for the build too.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export LSAN_OPTIONS=suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  echo "Test suite under AddressSanitizer and UndefinedBehaviorSanitizer ($sanitize_build)"
  # The logic libraries, the emulated monitor and every test that needs no
  # window (the target logic_tests), and of the window tests only those of
  # the windows whose tables show their own data, destroyed while shown (as
  # at the program's end); no benchmarks. The other window tests run in the
  # plain build only, which keeps the whole command within its time on a
  # small machine. One build folder, so the libraries are compiled once.
  window_tests="test_evaluation_tables_windows test_energy_windows test_service_maintenance"
  VRX20_BUILD=$sanitize_build VRX20_BUILD_TYPE=Debug VRX20_TARGETS="logic_tests $window_tests" \
    "$root/scripts/build.sh" -DVRX20_SANITIZE=ON -DVRX20_BENCH=OFF -DVRX20_WINDOWS=ON
  (cd "$sanitize_build" && ctest --output-on-failure -j"$(nproc)" --timeout 600 -LE windows \
    -E '_NOT_BUILT$' | tail -n 15)
  echo "Window tests that close tables under AddressSanitizer ($sanitize_build)"
  (cd "$sanitize_build" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$(nproc)" \
    --timeout 600 --no-tests=error -L windows -R '^(TablesWindowsTest|EnergyWindowTest|FirmwareTransfer)\.')
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
  # The tests that run a second thread (the safe writer's, the emulated
  # monitor's, the download's and the modem's) under ThreadSanitizer; any
  # finding fails the test that met it.
  echo "Threaded tests under ThreadSanitizer ($sanitize_build-thread)"
  VRX20_BUILD=$sanitize_build-thread VRX20_BUILD_TYPE=Debug \
    VRX20_TARGETS="test_shell_core test_sim_core test_download test_download_defects test_hub_modem" \
    "$root/scripts/build.sh" -DVRX20_SANITIZE=thread -DVRX20_BENCH=OFF -DVRX20_WINDOWS=OFF
  (cd "$sanitize_build-thread" && TSAN_OPTIONS=second_deadlock_stack=1 ctest --output-on-failure \
    -j"$(nproc)" --timeout 600 --no-tests=error -E '_NOT_BUILT$')
fi
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
