#!/usr/bin/env bash
# Installs what is missing, builds the four presets (simulated board, chip
# images, QEMU kernel test, fuzz targets) and runs every test (the chip
# images' tests are their threads' stack headroom).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/build_steps.sh
ensure_packages "${zolka_build_packages[@]}"

jobs=$(nproc)
configure_preset sim
cmake --build --preset sim -j "$jobs"

# Most simulator tests are boards paced to the wall clock, which wait for it
# about half of each wall second: they run twice as many side by side as
# processors, and beside the other presets' builds and tests, which take the
# processors' time they leave. Their output follows the others'; they run in
# a session of their own, stopped with all their boards if this script stops.
sim_log=build/sim/last_test.log
setsid ctest --preset sim -j "$((2 * jobs))" >"$sim_log" 2>&1 &
sim_tests=$!
trap 'kill -- "-$sim_tests" 2>/dev/null || true' EXIT

configure_preset msp432
cmake --build --preset msp432 -j "$jobs"
configure_preset qemu
cmake --build --preset qemu -j "$jobs"
configure_preset fuzz
cmake --build --preset fuzz -j "$jobs"

ctest --preset msp432 -j "$jobs"
ctest --preset qemu -j "$jobs"
ctest --preset fuzz -j "$jobs"

status=0
wait "$sim_tests" || status=$?
trap - EXIT
cat "$sim_log"
exit "$status"
