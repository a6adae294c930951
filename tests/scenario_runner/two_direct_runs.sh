#!/usr/bin/env bash
# Two runs of one networked scenario started together, directly (as a person
# starts them, without scripts/own_network.sh): the runner gives each a network
# of its own, so both pass and each says which network it got.
#   two_direct_runs.sh <auto|lane> <program> <scenario> <output folder>
set -uo pipefail
mode=$1 program=$2 scenario=$3 output=$4
unset ZOLKA_NETWORK
export ZOLKA_NETWORK_MODE=$mode
case $mode in
    auto) says="^network: this run's own network namespace" ;;
    lane) says="^network: lane [0-9]+ of the machine's loopback" ;;
esac
if [ "$mode" = auto ] && ! unshare -rn true 2>/dev/null; then
    says="^network: lane [0-9]+ of the machine's loopback"
fi
mkdir -p "$output"
"$program" --scenario "$scenario" --output "$output/first" >"$output/first.log" 2>&1 &
first=$!
"$program" --scenario "$scenario" --output "$output/second" >"$output/second.log" 2>&1 &
second=$!
failures=0
for run in first second; do
    pid=${!run}
    wait "$pid"
    status=$?
    echo "== the $run run ended with status $status"
    cat "$output/$run.log"
    [ "$status" -eq 0 ] || { echo "FAILED: the $run run"; failures=$((failures + 1)); }
    grep -qE "$says" "$output/$run.log" || { echo "FAILED: the $run run does not say: $says"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "both runs passed, each in a network of its own"
exit $((failures != 0))
