#!/usr/bin/env bash
# The judge of whole-program runs (tests/expect_run.sh) passes a run only when
# both its exit status and its output are as asked, output over several lines
# included, and prints the run's output either way.
#   tests/expect_run_test.sh <expect_run.sh>
set -uo pipefail
judge=$1
failures=0
nl=$'\n'
# expect <0 to pass, 1 to fail> <exit> <regex> <command...>
expect() {
    local want=$1 status=$2 pattern=$3
    shift 3
    local printed
    printed=$(bash "$judge" "--exit=$status" "--output=$pattern" -- "$@" 2>&1)
    local got=$?
    [ "$got" -eq 0 ] || got=1
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: exit $status, output '$pattern', command $*: judged $got, want $want" >&2
        failures=$((failures + 1))
    fi
    case "$printed" in
        *line-one*) ;;
        *) echo "FAIL: the run's output was not printed for command $*" >&2; failures=$((failures + 1)) ;;
    esac
}
two_lines() { printf 'line-one; first\nverdict: passed\n'; exit "${1:-0}"; }
export -f two_lines

expect 0 0 "" bash -c 'two_lines 0'
expect 1 0 "" bash -c 'two_lines 3'
expect 0 3 "" bash -c 'two_lines 3'
expect 1 3 "" bash -c 'two_lines 0'
expect 0 0 "^line-one; first${nl}verdict: passed\$" bash -c 'two_lines 0'
expect 0 0 "first(.|${nl})*passed" bash -c 'two_lines 0'
expect 1 0 "line-one[^${nl}]*passed" bash -c 'two_lines 0'
expect 1 0 "verdict: FAILED" bash -c 'two_lines 0'
expect 1 2 "verdict: passed" bash -c 'two_lines 0'
if bash "$judge" --exit=0 -- >/dev/null 2>&1; then
    echo "FAIL: a judge without a command passed" >&2
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "expect_run: every case judged as asked"
exit $((failures > 0))
