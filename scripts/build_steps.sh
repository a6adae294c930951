# Configuring and building for the scripts a person runs (./run.sh, bench/,
# scripts/): say what is being built, show the build's progress, and mend a
# build folder that belongs to another checkout. Source it from the
# repository's top folder.

# configure_preset <preset> [cmake options]: configures build/<preset>. A
# build folder made by a checkout that has since been moved or copied names
# the old folder in its CMakeCache.txt, which CMake refuses; it is configured
# afresh for this one.
configure_preset() {
    local preset=$1 dir="build/$1" log
    shift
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
# line before and one after. A failed build shows its last lines. A person's
# build never stops on a warning: where ./test.sh configured the folder to
# fail on one and the compiler warned, the folder is configured to let
# warnings pass and the build goes on (./test.sh turns it back).
build_targets() {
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
        echo "building $what failed; the whole output is in $log" >&2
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
