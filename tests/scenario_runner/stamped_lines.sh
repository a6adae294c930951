#!/usr/bin/env bash
# Runs a scenario with its standard output and error through one pipe, as
# `| tee`, CI and test logs take them, and checks every line it prints: a
# line of a board starts with its board and its board time ("[board host
# 1.664642 s] "), and the runner's own lines are its verdicts ("board host:
# passed", "scenario FILE: passed"), the network it took and the lines after
# a failed step. The lines come as they are written: a board's time never
# goes back from one of its lines to the next, on either stream, not even
# across a chip reset; and no line comes after one of another board whose
# time is ahead of its own by more than the boards' lockstep lets one board
# run ahead of another (kLockstepLagNs in sim/pacing.h, and the board
# millisecond between two publications of its time). Each reset is followed
# by exactly one line saying the board restarted.
# usage: stamped_lines.sh <restarts> <program> [arguments]
set -uo pipefail
restarts=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$@" 2>&1 | cat >"$work/all"
status=${PIPESTATUS[0]}
cat "$work/all"
[ "$status" -eq 0 ] || { echo "FAILED: the run ended with status $status"; exit 1; }

failures=0
awk -v ahead_us=5000 '
    match($0, /^\[board( [^] ]+)? [0-9]+\.[0-9][0-9][0-9][0-9][0-9][0-9] s\] /) {
        stamp = substr($0, 2, RLENGTH - 4)
        n = split(stamp, word, " ")
        board = n == 3 ? "board " word[2] : "board"
        split(word[n], part, ".")
        time = part[1] * 1000000 + part[2]
        if (board in last && time < last[board]) {
            printf "FAILED: the time of %s goes back: %s\n", board, $0
            bad = 1
        }
        for (other in last) {
            if (other != board && last[other] - time > ahead_us) {
                printf "FAILED: after a line of %s at %d us comes: %s\n", other, last[other], $0
                bad = 1
            }
        }
        last[board] = time
        next
    }
    /^(network: |board [^ ]+: |board: |scenario [^ ]+: |  )/ { next }
    { printf "FAILED: a line without its board and time: %s\n", $0; bad = 1 }
    END { exit bad }' "$work/all" || failures=$((failures + 1))
resets=$(grep -cE "the firmware requested a (hard|soft) reset" "$work/all")
restarted=$(grep -cE "^\[board[^]]*\] restarted by its chip's reset" "$work/all")
if [ "$resets" -ne "$restarts" ] || [ "$restarted" -ne "$restarts" ]; then
    echo "FAILED: $resets resets and $restarted restart lines, expected $restarts of each"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "every line stamped, in order"
