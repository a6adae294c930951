#!/usr/bin/env bash
# Two builds of one build folder, as two ./run.sh of one checkout start them
# (scripts/build_steps.sh: configure_preset, then build_targets), on a small
# project whose one build step holds until it is let go. The first is let go
# only once the second has said that it waits for it: both then succeed, the
# step ran once, the folder is left with nothing to build, and each gave the
# folder back before going on.
#   second_build_waits.sh <repository> <ninja>
set -uo pipefail
repository=$1 ninja=$2
work=$(mktemp -d)
trap 'touch "$work/go"; wait; rm -rf "$work"' EXIT
cat >"$work/CMakePresets.json" <<'END'
{"version": 3,
 "configurePresets": [{"name": "sim", "generator": "Ninja", "binaryDir": "${sourceDir}/build/sim"}],
 "buildPresets": [{"name": "sim", "configurePreset": "sim"}]}
END
# The step says it started, then holds until go is there (a minute at most).
cat >"$work/step.sh" <<'END'
echo started >>steps.txt
i=0
while [ ! -e go ] && [ "$i" -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
END
cat >"$work/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.20)
project(fixture NONE)
add_custom_command(OUTPUT built.txt COMMAND sh step.sh COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/built.txt
                   WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
add_custom_target(step ALL DEPENDS built.txt)
END
# until_true <what> <command>...: waits until the command passes, a minute
# at most.
until_true() {
    local i
    for ((i = 0; i < 600; i++)); do
        "${@:2}" && return 0
        sleep 0.1
    done
    echo "FAILED: $1 did not happen within a minute"
    exit 1
}
# A person's script: builds, then plays, with the folder free again: the
# first plays until the second has built, the second finds it free.
build() {
    cd "$work" || exit 1
    source "$repository/scripts/build_steps.sh"
    configure_preset sim && build_targets sim "the fixture" step || exit 1
    touch "$1.built"
    if [ "$1" = first ]; then
        until_true "the second build while the first plays" test -e second.built
    elif ! flock -n build/sim/build.lock true; then
        echo "the folder is held after the build"
        exit 1
    fi
    echo "playing beside a free folder"
}
steps() { if [ -f "$work/steps.txt" ]; then wc -l <"$work/steps.txt"; else echo 0; fi; }

declare -A builds
build first >"$work/first.log" 2>&1 &
builds[first]=$!
first_in_its_step() { [ "$(steps)" -ge 1 ] || ! kill -0 "${builds[first]}" 2>/dev/null; }
until_true "the first build's step" first_in_its_step
build second >"$work/second.log" 2>&1 &
builds[second]=$!
# Before it is let go, the first build holds: the second waits, says so,
# and starts no step of its own.
second_waits() {
    grep -q "waiting" "$work/second.log" || [ "$(steps)" -ge 2 ] || ! kill -0 "${builds[second]}" 2>/dev/null
}
until_true "the second build's wait" second_waits
touch "$work/go"
failures=0
for run in first second; do
    wait "${builds[$run]}"
    status=$?
    echo "== the $run build ended with status $status"
    cat "$work/$run.log"
    [ "$status" -eq 0 ] || { echo "FAILED: the $run build"; failures=$((failures + 1)); }
    grep -q "^playing beside a free folder$" "$work/$run.log" ||
        { echo "FAILED: the $run build kept the folder after building"; failures=$((failures + 1)); }
done
grep -q "waiting" "$work/second.log" || { echo "FAILED: the second build did not say it waits"; failures=$((failures + 1)); }
[ "$(steps)" -eq 1 ] || { echo "FAILED: the step ran $(steps) times, not once"; failures=$((failures + 1)); }
left=$("$ninja" -C "$work/build/sim" -n 2>&1)
grep -qx "ninja: no work to do." <<<"$left" ||
    { echo "FAILED: the folder has work left:"; echo "$left"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "the second build waited for the first"
