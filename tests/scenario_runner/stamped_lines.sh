#!/usr/bin/env bash
# Runs a scenario and checks the form of every line it prints: a line of a
# board starts with its board and its board time ("[board host 1.664642 s] "),
# and the runner's own lines are its verdicts ("board host: passed",
# "scenario FILE: passed"), the network it took and the lines after a failed
# step. On each stream, a board's time never goes back, not even across a
# chip reset, and each reset is followed by exactly one line saying the board
# restarted.
# usage: stamped_lines.sh <restarts> <program> [arguments]
set -uo pipefail
restarts=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$@" >"$work/out" 2>"$work/err"
status=$?
cat "$work/out" "$work/err"
[ "$status" -eq 0 ] || { echo "FAILED: the run ended with status $status"; exit 1; }

failures=0
for stream in out err; do
    awk -v stream="$stream" '
        match($0, /^\[board( [^] ]+)? [0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9] s\] /) {
            stamp = substr($0, 2, RLENGTH - 4)
            n = split(stamp, word, " ")
            board = n == 3 ? word[2] : ""
            time = word[n] + 0
            if (board in last && time < last[board]) {
                printf "FAILED: on standard %s, the time of board %s goes back: %s\n", stream, board, $0
                bad = 1
            }
            last[board] = time
            next
        }
        /^(network: |board [^ ]+: |board: |scenario [^ ]+: |  )/ { next }
        { printf "FAILED: on standard %s, a line without its board and time: %s\n", stream, $0; bad = 1 }
        END { exit bad }' "$work/$stream" || failures=$((failures + 1))
done
resets=$(grep -cE "the firmware requested a (hard|soft) reset" "$work/err")
restarted=$(grep -cE "^\[board[^]]*\] restarted by its chip's reset" "$work/err")
if [ "$resets" -ne "$restarts" ] || [ "$restarted" -ne "$restarts" ]; then
    echo "FAILED: $resets resets and $restarted restart lines, expected $restarts of each"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "every line stamped"
