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
# Every build here fails on a warning (a person's build only shows it).
warnings_as_errors=(-DZOLKA_WARNINGS_AS_ERRORS=ON)
# The presets built after the simulator's, in the order they are built.
chip_presets=(fuzz msp432 qemu)
# Each build folder is held from its configure to the end of its build (a
# ./run.sh building there meanwhile waits; scripts/build_steps.sh), taken here
# before the configures beside it start.
for preset in sim "${chip_presets[@]}"; do
    hold_build_folder "build/$preset"
done
# The chip, QEMU and fuzz builds are configured beside the simulator's
# configure and build: a configure runs the compilers on small checks one at
# a time, which leaves most processors free.
declare -A configuring
for preset in "${chip_presets[@]}"; do
    configure_preset "$preset" "${warnings_as_errors[@]}" &
    configuring[$preset]=$!
done
sim_tests=""
declare -A chip_tests
stop_tests() {
    local group
    for group in "$sim_tests" "${chip_tests[@]}"; do
        [ -z "$group" ] || kill -- "-$group" 2>/dev/null || true
    done
}
trap 'kill "${configuring[@]}" 2>/dev/null || true; stop_tests' EXIT
configure_preset sim "${warnings_as_errors[@]}"
cmake --build --preset sim -j "$jobs"
release_build_folder build/sim

# Most simulator tests are boards paced to the wall clock, which wait for it
# about half of each wall second: they run twice as many side by side as
# processors, and beside the other presets' builds and tests, which take the
# processors' time they leave. Each other preset's tests run beside the next
# preset's build. The fuzz build comes first, so that its longest compile
# (several times the longest of the chip builds') runs beside the chip
# builds' many short ones instead of alone at the end. The tests' output
# comes after the builds', in this order; the tests run in sessions of their
# own, stopped with everything they started if this script stops.
sim_log=build/sim/last_test.log
setsid ctest --preset sim -j "$((2 * jobs))" >"$sim_log" 2>&1 &
sim_tests=$!

for preset in "${chip_presets[@]}"; do
    wait "${configuring[$preset]}"
    cmake --build --preset "$preset" -j "$jobs"
    release_build_folder "build/$preset"
    setsid ctest --preset "$preset" -j "$jobs" >"build/$preset/last_test.log" 2>&1 &
    chip_tests[$preset]=$!
done

status=0
for preset in "${chip_presets[@]}"; do
    wait "${chip_tests[$preset]}" || status=$?
    chip_tests[$preset]=""
    cat "build/$preset/last_test.log"
done
wait "$sim_tests" || status=$?
sim_tests=""
trap - EXIT
cat "$sim_log"
exit "$status"
