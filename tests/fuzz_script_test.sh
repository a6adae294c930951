#!/usr/bin/env bash
# scripts/fuzz.sh takes the names of fuzz targets: each is run when it is one
# of the build's targets, wherever it stands in the list, and refused (status
# 2) when it is not, a pattern matching some of them included. Run on a copy
# of the script beside stand-ins for the build (a list of 20,000 targets, far
# longer than a pipe holds) and for the targets themselves.
#   tests/fuzz_script_test.sh <scripts/fuzz.sh>
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/build/fuzz/tests/fuzz"
cp "$1" "$work/scripts/fuzz.sh"
echo 'zolka_build_packages=(); ensure_packages() { :; }' >"$work/scripts/packages.sh"
echo 'configure_preset() { :; }; build_targets() { :; }' >"$work/scripts/build_steps.sh"
for ((i = 1; i <= 20000; i++)); do printf 'target%06d 64\n' "$i"; done >"$work/build/fuzz/fuzz_targets.txt"
for name in target000001 target020000; do
    printf '#!/bin/sh\necho stat::number_of_executed_units: 7\n' >"$work/build/fuzz/tests/fuzz/fuzz_$name"
    chmod +x "$work/build/fuzz/tests/fuzz/fuzz_$name"
done

failures=0
# Each case: the name asked for|the status wanted.
for case in "target000001|0" "target020000|0" "target.*|2" "target|2"; do
    name=${case%|*} want=${case#*|}
    log=$(bash "$work/scripts/fuzz.sh" 1 "$name" 2>&1)
    status=$?
    refused=no
    grep -qF "no fuzz target '$name'" <<<"$log" && refused=yes
    if [ $status -ne "$want" ] || [ $refused != "$([ "$want" = 2 ] && echo yes || echo no)" ]; then
        head -c 2000 <<<"$log"; echo
        echo "FAILED: '$name': exit $status, refused: $refused; wanted exit $want"
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ] && echo "fuzz script test passed"
exit $((failures != 0))
