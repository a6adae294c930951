#!/usr/bin/env bash
# Pace of every program's scenario tests: the board milliseconds per wall
# second each scenario reaches (its boards' latest board time when they all
# had passed, over the test's wall time, start-up included) beside the pace
# it states, and the CPU seconds all its processes spend per board second.
# The stated pace: a board paced to the wall clock (every board of a program
# with Wi-Fi, or one run with --realtime) runs --speed X (default 1) times
# 1,000 board ms per wall second; one run with --fast, or without Wi-Fi and
# without --realtime, runs as fast as it can ("fast"). Each test runs alone,
# all its processes on the cores given (default: the last core). For a paced
# scenario the line also gives its boards' own pace (ZOLKA_PACE_REPORT: board
# time over wall time from when each board began pacing, the slowest board's,
# so the test's and the processes' start-up are left out) and the wall time
# its boards fell behind and gave up, all together; it says "below" where the
# boards' own pace fell short of the stated one by more than 1 %.
# A figure, not a test: host timing varies with the machine and its load.
#   bench/scenario_pace.sh [--cores LIST] [--build DIR] [program ...]
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(($(nproc) - 1))
build=build/sim
while [[ $# -gt 0 ]]; do
    case "$1" in
        --cores) cores=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        *) break ;;
    esac
done
programs=("$@")
declare -A wifi
while IFS='|' read -r name _folder drivers _rest; do
    case "$name" in ''|'#'*) continue ;; esac
    name=$(echo $name)
    [[ "$drivers" == *wifi=* ]] && wifi[$name]=1
    [[ $# -eq 0 ]] && programs+=("$name")
done < apps/programs.txt
[[ -f $build/CTestTestfile.cmake ]] || { echo "no tests in $build: build the sim preset first" >&2; exit 1; }
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
echo "load: $(uptime | sed 's/.*load average: //'); cores $cores; $(git -C "$source" log -1 --format='%h %s' | cut -c1-60)"
printf '%-11s %-40s %7s %9s %10s %7s %8s %8s\n' program scenario stated "board ms" "board ms/s" "cpu/s" "boards'" "gave up"
for program in "${programs[@]}"; do
    tests=$(cd "$build" && ctest -N -R "^${program}_scenario:" | sed -n 's/^ *Test *#[0-9]*: //p')
    [[ -n "$tests" ]] || continue
    lowest="" highest="" total_board=0 total_wall=0
    for test in $tests; do
        command=$(cd "$build" && ctest -N -V -R "^${test}\$" | grep -o '"--scenario" "[^"]*".*' | head -1)
        file=$(sed 's/^"--scenario" "\([^"]*\)".*/\1/' <<<"$command")
        speed=$(grep -o -- '--speed, *"[0-9.]*"' "$file" | head -1 | grep -o '[0-9.]*"$' | tr -d '"' || true)
        stated=fast
        if [[ "$command" != *'"--fast"'* && ( -n "${wifi[$program]:-}" || "$command" == *'"--realtime"'* ) ]]; then
            stated=$(awk -v s="${speed:-1}" 'BEGIN { printf "%.0f", s * 1000 }')
        fi
        out=$( { cd "$build" && ZOLKA_PACE_REPORT=1 /usr/bin/time -f 'TIME %e %U %S' taskset -c "$cores" \
                   ctest -R "^${test}\$" --output-on-failure -V; } 2>&1 | sed "s/^[0-9]*: //") || true
        read -r wall user sys < <(grep -o 'TIME .*' <<<"$out" | tail -1 | cut -d' ' -f2-)
        # A board's time: its board time when it passed, which a chip reset
        # does not set back. The longest of the boards' is the run's.
        board=$(awk '
            /^\[board[^]]*\] all [0-9]+ steps passed/ {
                n = split(substr($0, 2, index($0, "]") - 2), w, " "); t = w[n - 1] * 1000
                if (best == "" || t > best) best = t }
            END { if (best != "") printf "%.0f", best }' <<<"$out")
        if [[ -z "$board" ]] || ! grep -q "tests passed, 0 tests failed" <<<"$out"; then
            printf '%-11s %-40s %7s %9s\n' "$program" "${test#*:}" "$stated" FAILED
            continue
        fi
        pace=$(awk -v b="$board" -v w="$wall" 'BEGIN { printf "%.0f", b / w }')
        cpu=$(awk -v b="$board" -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", (u + s) / (b / 1000) }')
        # The boards' own pace: the slowest board's; the wall ms they gave up, summed.
        read -r own gave_up < <(awk '
            /\] paced [0-9]+ board ms in [0-9]+ wall ms/ {
                match($0, /\([0-9]+ board ms per wall second/); p = substr($0, RSTART + 1, RLENGTH - 1) + 0
                if (lowest == "" || p < lowest) lowest = p
                match($0, /gave up [0-9.]+ wall ms/); g += substr($0, RSTART + 8, RLENGTH - 16) }
            END { if (lowest == "") print "- -"; else printf "%d %.0f\n", lowest, g }' <<<"$out")
        mark=""
        [[ "$stated" != fast && "$own" != - ]] && (( own * 100 < stated * 99 )) && mark=" below"
        printf '%-11s %-40s %7s %9s %10s %7s %8s %8s%s\n' "$program" "${test#*:}" "$stated" "$board" "$pace" "$cpu" \
            "$own" "$gave_up" "$mark"
        total_board=$((total_board + board))
        total_wall=$(awk -v a="$total_wall" -v b="$wall" 'BEGIN { print a + b }')
        if [[ -z "$lowest" ]] || (( pace < lowest )); then lowest=$pace; fi
        if [[ -z "$highest" ]] || (( pace > highest )); then highest=$pace; fi
    done
    [[ -n "$lowest" ]] && printf '%-11s %-40s %7s %9s %10s\n' "$program" "(lowest-highest; all together)" "" "" \
        "$lowest-$highest; $(awk -v b="$total_board" -v w="$total_wall" 'BEGIN { printf "%.0f", b / w }')"
done
