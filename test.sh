#!/usr/bin/env bash
# Installs what is missing, builds the four presets (simulated board, chip
# images, QEMU kernel test, fuzz targets) and runs every test (the chip
# images' tests are their threads' stack headroom).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${zolka_build_packages[@]}"

jobs=$(nproc)
cmake --preset msp432 >/dev/null
cmake --build --preset msp432 -j "$jobs"
cmake --preset qemu >/dev/null
cmake --build --preset qemu -j "$jobs"
cmake --preset sim >/dev/null
cmake --build --preset sim -j "$jobs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

ctest --preset msp432 -j "$jobs"
ctest --preset qemu
ctest --preset fuzz -j "$jobs"
ctest --preset sim -j "$jobs"
