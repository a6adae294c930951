#!/usr/bin/env bash
# Starts a scenario, ends one of its boards with a signal (when it has passed
# its steps and runs on for its peers, or while it still runs them) and checks
# that the runner ends at once with a verdict: status 1, a line saying how the
# board ended, and the scenario's FAILED line.
#   board_ends_early.sh <board> <passed|running> <signal> <regex> <program> <scenario> <output folder>
set -uo pipefail
board=$1 when=$2 signal=$3 regex=$4 program=$5 scenario=$6 output=$7
mkdir -p "$output"
log=$output/runner.log

"$program" --scenario "$scenario" --output "$output" --fast >"$log" 2>&1 &
runner=$!
fail() {
    cat "$log"
    echo "FAILED: $*"
    for left in $(pgrep -P "$runner"); do kill -KILL "$left" 2>/dev/null; done
    kill -KILL "$runner" 2>/dev/null
    exit 1
}
# Each wait below ends 30 s of wall time after it starts, however loaded the machine.
pid=""
deadline=$((SECONDS + 30))
while [ -z "$pid" ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.1
    pid=$(pgrep -P "$runner" -f -- "--as $board( |$)")
done
[ -n "$pid" ] || fail "the runner never started board '$board' in a process of its own"
if [ "$when" = passed ]; then
    deadline=$((SECONDS + 30))
    until grep -q "^board $board: passed" "$log" || [ $SECONDS -ge $deadline ]; do sleep 0.1; done
    grep -q "^board $board: passed" "$log" || fail "board '$board' never passed"
else
    sleep 0.3
fi
kill "-$signal" "$pid"
echo "board '$board' ($when) sent SIG$signal"
# The runner must end by itself, long before the boards' own steps would.
deadline=$((SECONDS + 30))
while kill -0 "$runner" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
kill -0 "$runner" 2>/dev/null && fail "the runner was still running 30 s after its board ended"
wait "$runner"
status=$?
cat "$log"
[ "$status" -eq 1 ] || { echo "FAILED: the runner ended with status $status, not 1"; exit 1; }
grep -qE "$regex" "$log" || { echo "FAILED: no line matches: $regex"; exit 1; }
grep -qE "^scenario [^ ]*: FAILED$" "$log" || { echo "FAILED: no verdict line"; exit 1; }
echo "the runner ended with the verdict"
