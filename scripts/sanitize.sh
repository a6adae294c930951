#!/usr/bin/env bash
# Builds the simulated board and every test under AddressSanitizer and
# UndefinedBehaviorSanitizer (the `sanitize` preset) and runs the tests; any
# report fails its test.
#   scripts/sanitize.sh [ctest arguments, e.g. -R paddlelink]
# The simulated CPU swaps host stacks, and tells AddressSanitizer of each
# switch (sim/host_threads.cpp). Leak checks are off: the simulator keeps its
# models for the whole run and leaves them to the end of the process. The
# check of bool values is off too: with it, GCC 12 reads a volatile bool once
# before a loop that spins on it (a thread waiting for a flag never sees it).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${zolka_build_packages[@]}"

jobs=$(nproc)
source scripts/build_steps.sh
configure_preset sanitize
cmake --build --preset sanitize -j "$jobs"
release_build_folder build/sanitize
ctest --preset sanitize -j "$jobs" "$@"
