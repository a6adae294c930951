#!/usr/bin/env bash
# Simulator speed: board milliseconds simulated per host second, for a program
# of busy threads (bench/busy_threads.cpp). A figure, not a test: host timing
# varies with the machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset sim >/dev/null
cmake --build --preset sim --target bench_busy_threads >/dev/null
board_ms=${1:-20000}
for run in 1 2 3; do
    build/sim/bench/bench_busy_threads --run-ms "$board_ms" 2>&1 | grep -o 'stopped after.*' | sed "s/^/run $run: /"
done
