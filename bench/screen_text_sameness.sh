#!/usr/bin/env bash
# The text reader reads what the exhaustive search reads on every picture the
# scenario tests read text from: runs the scenario tests (or those matching
# the regular expression given) keeping every picture they read, then reads
# each process's pictures again in turn and compares (bench/screen_text_check).
#   bench/screen_text_sameness.sh [ctest regex] [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
tests=${1:-_scenario:}
folder=${2:-$(mktemp -d /tmp/zolka-screen-text.XXXXXX)}
mkdir -p "$folder"
source scripts/build_steps.sh
configure_preset sim
build_targets sim "the simulated board and its tests" all
ZOLKA_SCREEN_TEXT_PICTURES="$(realpath "$folder")" ctest --preset sim -R "$tests" --output-on-failure | tail -n 3
echo "pictures in $folder"
build/sim/bench/bench_screen_text_check "$folder"
