#!/usr/bin/env bash
# Runs the fuzz targets for as long as asked and reports, for each, the inputs
# it executed and its findings (inputs that crashed it or broke a promise).
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]    # default: 60 s each, every target
#
# The targets run side by side, each on one core. New inputs go to
# build/fuzz/long-runs/<target>/corpus (the committed seeds in
# tests/fuzz/corpus/<target>/ are only read); findings are written beside it
# as crash-*, leak-*, timeout-* or oom-* files. Exit status 1 when any target
# had a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${zolka_build_packages[@]}"

seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "scripts/fuzz.sh: SECONDS must be a whole number of seconds, not '$seconds'" >&2
    exit 2
fi

source scripts/build_steps.sh
configure_preset fuzz
build_targets fuzz "the fuzz targets" all
declare -A max_len
targets=()
while read -r name longest; do
    [ -n "$name" ] || continue
    targets+=("$name")
    max_len[$name]=$longest
done < build/fuzz/fuzz_targets.txt
# Whether the name is one of the targets, compared as a name (not a pattern).
is_target() {
    local target
    for target in "${targets[@]}"; do
        [ "$target" = "$1" ] && return 0
    done
    return 1
}
if [ $# -gt 0 ]; then
    for wanted in "$@"; do
        if ! is_target "$wanted"; then
            echo "scripts/fuzz.sh: no fuzz target '$wanted' (targets: ${targets[*]})" >&2
            exit 2
        fi
    done
    targets=("$@")
fi

runs=build/fuzz/long-runs
pids=()
for target in "${targets[@]}"; do
    work=$runs/$target
    mkdir -p "$work/corpus"
    build/fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" "tests/fuzz/corpus/$target" >"$work/log.txt" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || true
done

status=0
printf '%-28s %14s %9s  %s\n' target executions findings "where"
for target in "${targets[@]}"; do
    work=$runs/$target
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
    findings=$(find "$work" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
    printf '%-28s %14s %9s  %s\n' "$target" "${executions:-?}" "$findings" "$work/"
    [ "$findings" -eq 0 ] || status=1
done
exit $status
