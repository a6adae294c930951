#!/usr/bin/env bash
# Runs a scenario and stops one of its board processes (SIGSTOP) for a while
# of wall time, as a machine under load may starve a board; the scenario's
# exit status is the test's. The board is stopped when its scenario writes
# the file <mark> (a screenshot it takes at the step where it is to be
# starved), so the stop comes at the same step of its run however loaded the
# machine is.
#   starved_board.sh <board> <seconds> <mark> <program> [runner arguments ...]
set -euo pipefail
board=$1 seconds=$2 mark=$3
shift 3

rm -f "$mark"
"$@" &
runner=$!
end=$((SECONDS + 60))
until [ -e "$mark" ]; do
    if [ "$SECONDS" -ge "$end" ] || ! kill -0 "$runner" 2>/dev/null; then
        echo "board '$board' never wrote $mark" >&2
        kill -KILL "$runner" 2>/dev/null || true
        exit 1
    fi
    sleep 0.02
done
starved=$(pgrep -P "$runner" -f -- "--board $board( |$)" || true)
if [ -z "$starved" ] || ! kill -STOP "$starved" 2>/dev/null; then
    echo "board '$board' ended before it could be stopped" >&2
    kill -KILL "$runner" 2>/dev/null || true
    exit 1
fi
echo "board '$board' stopped for $seconds s"
sleep "$seconds"
kill -CONT "$starved"
status=0
wait "$runner" || status=$?
exit "$status"
