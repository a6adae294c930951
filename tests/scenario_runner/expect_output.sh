#!/usr/bin/env bash
# Runs a command and judges it by its exit status and by what it printed:
#   expect_output.sh <status> <out|all> <regex> [NAME=VALUE ...] -- <command> [arguments]
# `out` matches the regular expression (bash's extended form, "\n" for a line
# break) against standard output alone, `all` against both streams. NAME=VALUE
# words set the command's environment. An argument written '' is passed empty
# (a CMake list cannot hold an empty one).
set -uo pipefail
want_status=$1 stream=$2 regex=${3//\\n/$'\n'}
shift 3
settings=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    settings+=("$1")
    shift
done
shift
command=()
for word in "$@"; do
    if [ "$word" = "''" ]; then command+=(""); else command+=("$word"); fi
done
set -- "${command[@]}"
if [ "$stream" = out ]; then
    output=$(env "${settings[@]}" "$@" 2>/dev/null)
else
    output=$(env "${settings[@]}" "$@" 2>&1)
fi
status=$?
printf '%s\n' "$output"
if [ "$status" -ne "$want_status" ]; then
    echo "FAILED: exit status $status, expected $want_status"
    exit 1
fi
if ! [[ $output =~ $regex ]]; then
    echo "FAILED: what it printed ($stream) does not match: $regex"
    exit 1
fi
