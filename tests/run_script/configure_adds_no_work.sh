#!/usr/bin/env bash
# Configures a build folder again and fails when that gives its build work it
# did not have before: what a configure writes it writes only when it changes.
#   configure_adds_no_work.sh <cmake> <ninja> <source folder> <build folder>
# Skipped (77) when the folder's configure is out of date with its CMake
# files: the build would configure it first, and what that adds is wanted.
set -euo pipefail
cmake=$1 ninja=$2 source=$3 build=$4
# The folder is held meanwhile, as a ./run.sh holds it over its configure and
# build (scripts/build_steps.sh): this configure waits for theirs.
source "$source/scripts/build_steps.sh"
hold_build_folder "$build"
# The steps a build would take, without their counters ("[3/17] ").
pending() { "$ninja" -C "$build" -n | sed -n 's/^\[[0-9]*\/[0-9]*\] //p' | sort; }
before=$(pending)
if grep -qx 'Re-running CMake...' <<<"$before"; then
    echo "$build is configured from older CMake files; build it, then run this again"
    exit 77
fi
"$cmake" -S "$source" -B "$build" >/dev/null
added=$(comm -13 <(printf '%s\n' "$before") <(pending))
if [ -n "$added" ]; then
    echo "FAILED: after a configure the build would take these steps too:"
    printf '%s\n' "$added"
    exit 1
fi
echo "a configure gave the build nothing more to do"
