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
# The chip, QEMU and fuzz builds are configured beside the simulator's
# configure and build: a configure runs the compilers on small checks one at
# a time, which leaves most processors free.
declare -A configuring
for preset in msp432 qemu fuzz; do
    configure_preset "$preset" &
    configuring[$preset]=$!
done
sim_tests=""
trap 'kill "${configuring[@]}" 2>/dev/null || true; [ -z "$sim_tests" ] || kill -- "-$sim_tests" 2>/dev/null || true' EXIT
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

for preset in msp432 qemu fuzz; do
    wait "${configuring[$preset]}"
    cmake --build --preset "$preset" -j "$jobs"
done

ctest --preset msp432 -j "$jobs"
ctest --preset qemu -j "$jobs"
ctest --preset fuzz -j "$jobs"

status=0
wait "$sim_tests" || status=$?
trap - EXIT
cat "$sim_log"
exit "$status"
