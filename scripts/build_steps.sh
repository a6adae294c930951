# Configuring and building for the scripts a person runs (./run.sh, bench/,
# scripts/): say what is being built, show the build's progress, and mend a
# build folder that belongs to another checkout. Source it from the
# repository's top folder.

# One build at a time in a build folder: configure_preset and build_targets
# hold the folder's lock (<folder>/build.lock) from the configure to the end
# of the build, so a second ./run.sh (or script) building in the same folder
# waits for the first and says so, rather than configure it at the same
# time, write over the first's log or run a second Ninja over its files.
# build_targets gives it back when the build ends, before the program runs:
# a long game keeps no other build waiting. The folders this script holds,
# each with the descriptor its lock is held by:
declare -gA held_build_folders=()

# hold_build_folder <folder>: takes the folder's lock, saying so when it
# waits for another build first; nothing when it is held here already.
hold_build_folder() {
    local folder=$1 fd
    [ -z "${held_build_folders[$folder]:-}" ] || return 0
    mkdir -p "$folder"
    exec {fd}>>"$folder/build.lock"
    if ! flock -n "$fd"; then
        echo "another build is running in $folder (another ./run.sh or script of this checkout): waiting for it to end" >&2
        flock "$fd"
    fi
    held_build_folders[$folder]=$fd
}

# release_build_folder <folder>: gives the folder's lock back (for every
# process that holds its descriptor too).
release_build_folder() {
    local folder=$1 fd=${held_build_folders[$1]:-}
    [ -n "$fd" ] || return 0
    flock -u "$fd"
    exec {fd}>&-
    unset "held_build_folders[$folder]"
}

# configure_preset <preset> [cmake options]: configures build/<preset>. A
# build folder made by a checkout that has since been moved or copied names
# the old folder in its CMakeCache.txt, which CMake refuses; it is configured
# afresh for this one.
configure_preset() {
    local preset=$1 dir="build/$1" log
    shift
    hold_build_folder "$dir"
    local cache="$dir/CMakeCache.txt"
    if [ -f "$cache" ]; then
        local made_in
        made_in=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
        if [ -n "$made_in" ] && [ "$made_in" != "$(pwd -P)" ]; then
            echo "$dir was configured for $made_in (this checkout was moved or copied): configuring it again here" >&2
            rm -rf "$cache" "$dir/CMakeFiles"
        fi
    fi
    [ -f "$cache" ] || echo "configuring the $preset build in $dir (the first time takes a few seconds)" >&2
    log=$(mktemp)
    if ! cmake --preset "$preset" "$@" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "configuring the $preset build failed" >&2
        return 1
    fi
    rm -f "$log"
}

# build_targets <preset> <what, for the person> <target>...: builds the
# targets. When there is work, says what it builds and shows the build's own
# progress line ([done/steps] what it does now) on a terminal; elsewhere one
# line before and one after. A failed build shows its last lines, and names
# its log by its full path (the script may have been started from another
# folder). A person's build never stops on a warning: where ./test.sh
# configured the folder to fail on one and the compiler warned, the folder is
# configured to let warnings pass and the build goes on (./test.sh turns it
# back). The folder is given back when the build ends.
build_targets() {
    local status=0
    hold_build_folder "build/$1"
    build_held_targets "$@" || status=$?
    release_build_folder "build/$1"
    return "$status"
}

build_held_targets() {
    local preset=$1 what=$2
    shift 2
    local log="build/$preset/last_build.log"
    mkdir -p "build/$preset"
    # Ninja keeps a log of what it built from the first build on.
    local first=""
    [ -f "build/$preset/.ninja_log" ] || first=" (the first build takes about a minute)"
    local status=0
    run_build "$preset" "$what" "$first" "$@" || status=$?
    if [ "$status" -ne 0 ] && grep -q -- '\[-Werror' "$log" &&
        grep -qx 'ZOLKA_WARNINGS_AS_ERRORS:BOOL=ON' "build/$preset/CMakeCache.txt" 2>/dev/null; then
        grep -- '\[-Werror' "$log" | head -n 5 >&2
        echo "the compiler warned, and ./test.sh had configured build/$preset to fail on a warning:" \
             "building $what again with warnings let pass" >&2
        status=0
        configure_preset "$preset" -DZOLKA_WARNINGS_AS_ERRORS=OFF || return 1
        run_build "$preset" "$what" "" "$@" || status=$?
    fi
    if [ "$status" -ne 0 ]; then
        tail -n 30 "$log" >&2
        echo "building $what failed; the whole output is in $PWD/$log" >&2
        return 1
    fi
}

# run_build <preset> <what> <note> <target>...: one build of the targets into
# build/<preset>/last_build.log, its progress shown; returns its status.
run_build() {
    local preset=$1 what=$2 note=$3
    shift 3
    local log="build/$preset/last_build.log"
    cmake --build --preset "$preset" --target "$@" >"$log" 2>&1 &
    show_build_progress "$log" "$what" "$!" "$note"
}

# show_build_progress <log> <what> <pid> [<note>]: follows the build's log
# until the build ends; returns the build's status. The note follows the
# first line.
show_build_progress() {
    local log=$1 what=$2 build=$3 note=${4:-} said=0 line width
    width=$(tput cols 2>/dev/null || echo 80)
    while kill -0 "$build" 2>/dev/null; do
        sleep 0.2
        line=$(grep -a '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1 || true)
        [ -n "$line" ] || continue
        if [ "$said" -eq 0 ]; then
            echo "building $what$note" >&2
            said=1
        fi
        if [ -t 2 ]; then
            printf '\r\033[K%s' "${line:0:$((width - 1))}" >&2
        fi
    done
    local status=0
    wait "$build" || status=$?
    if [ "$said" -eq 1 ]; then
        [ -t 2 ] && printf '\r\033[K' >&2
        [ "$status" -eq 0 ] && echo "built $what" >&2
    fi
    return "$status"
}
