#!/usr/bin/env bash
# Starts a two-board scenario, waits until both board processes run, ends the
# runner with SIGTERM and checks that neither board outlives it.
#   runner_ends_its_boards.sh <program> <scenario> <output folder>
set -euo pipefail
program=$1 scenario=$2 output=$3

"$program" --scenario "$scenario" --output "$output" --fast >/dev/null 2>&1 &
runner=$!
boards=()
for _ in $(seq 1 600); do
    mapfile -t boards < <(pgrep -P "$runner" || true)
    [ "${#boards[@]}" -eq 2 ] && break
    sleep 0.05
done
if [ "${#boards[@]}" -ne 2 ]; then
    echo "the runner never started its two boards" >&2
    kill -KILL "$runner" 2>/dev/null || true
    exit 1
fi
kill -TERM "$runner"
status=0
wait "$runner" || status=$?
echo "runner ended with status $status"
left=0
for board in "${boards[@]}"; do
    if kill -0 "$board" 2>/dev/null; then
        echo "board process $board is still running" >&2
        kill -KILL "$board" 2>/dev/null || true
        left=1
    fi
done
[ "$left" -eq 0 ] && echo "no board outlived the runner"
exit "$left"
