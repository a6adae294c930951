#!/usr/bin/env bash
# Runs a scenario and stops one of its board processes (SIGSTOP) for a while
# of wall time soon after it starts, as a machine under load may starve a
# board; the scenario's exit status is the test's.
#   starved_board.sh <board> <seconds> <program> [runner arguments ...]
set -euo pipefail
board=$1 seconds=$2
shift 2

"$@" &
runner=$!
starved=""
for _ in $(seq 1 600); do
    starved=$(pgrep -P "$runner" -f -- "--board $board( |$)" || true)
    [ -n "$starved" ] && break
    sleep 0.05
done
if [ -z "$starved" ]; then
    echo "the runner never started board '$board'" >&2
    kill -KILL "$runner" 2>/dev/null || true
    exit 1
fi
sleep 0.3
kill -STOP "$starved"
echo "board '$board' stopped for $seconds s"
sleep "$seconds"
kill -CONT "$starved"
status=0
wait "$runner" || status=$?
exit "$status"
