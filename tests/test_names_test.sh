#!/usr/bin/env bash
# Every test's name says its case in words (letters, digits and _ : . / -)
# and fits a line: ctest pads every line of its log to the longest name, and
# a failure is reported by the name. A parameterised GoogleTest case without
# a name of its own is named by its value's bytes or by its index and a
# comment.
#   tests/test_names_test.sh <ctest> <build folder>
set -uo pipefail
longest=120
names=$("$1" --test-dir "$2" -N | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -z "$names" ]; then
    echo "ctest lists no test in $2"
    exit 1
fi
bad=$(grep -vE "^[A-Za-z0-9_:./-]{1,$longest}\$" <<<"$names")
if [ -n "$bad" ]; then
    echo "tests not named in words of at most $longest characters:"
    printf '%s\n' "$bad"
    exit 1
fi
echo "$(wc -l <<<"$names") tests, each named in words"
