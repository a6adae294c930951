#!/usr/bin/env bash
# Runs a whole program and judges it by its exit status and, optionally, by
# what it printed:
#   tests/expect_run.sh --exit=<status> [--output=<regex>] -- <command> [arguments]
# The command's output (standard output and error, in order) is printed as it
# was. The run passes only when the command ended with exactly that status
# and, when a regular expression is given, its output matches it (an extended
# regular expression over the whole output, in which . and [^...] also match
# a line's end).
set -uo pipefail
usage() {
    echo "usage: $0 --exit=<status> [--output=<regex>] -- <command> [arguments]" >&2
    exit 2
}
# An empty --output= asks for no match.
want="" pattern=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in
        --exit=*) want=${1#--exit=} ;;
        --output=*) pattern=${1#--output=} ;;
        *) usage ;;
    esac
    shift
done
[ $# -ge 2 ] && [ -n "$want" ] || usage
shift

output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" != "$want" ]; then
    echo "exit status $status, expected $want" >&2
    exit 1
fi
# Bytes as bytes: a program's output need not be valid text in the locale.
LC_ALL=C
if [ -n "$pattern" ] && ! [[ $output =~ $pattern ]]; then
    echo "the output does not match: $pattern" >&2
    exit 1
fi
