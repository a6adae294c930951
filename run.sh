#!/usr/bin/env bash
# Runs a program on the simulated board, the way a person would start it.
#   ./run.sh                      lists the programs
#   ./run.sh --help               says how to use it, and lists the programs
#   ./run.sh <program> [<way>] [simulator options]
# builds what the program needs and runs it: a window per board when a display
# is present, its demonstration without one. What each program shows comes
# from run.txt in its folder (apps/programs.txt says what it holds).
set -euo pipefail
# What its hints name (this script, a built program) is named as from the
# folder it was started in, the script as it was started (./run.sh, or
# ../run.sh, or a path from elsewhere), so that a hint can be pasted there.
checkout=$(dirname "$0")
script=$(printf %q "$checkout/$(basename "$0")")
# from_start <path in the checkout>: the path as named where it was started.
from_start() {
    if [ "$checkout" = . ]; then printf %q "$1"; else printf %q "$checkout/$1"; fi
}
cd "$checkout"
source scripts/programs.sh

usage() {
    echo "usage: $script <program> [<way>] [simulator options]"
    echo
    echo "Builds what the program needs and runs it on the simulated board: with a display,"
    echo "a window per board (Escape closes one); without one (or when the display cannot be"
    echo "opened, or with ZOLKA_HEADLESS=1), its demonstration on headless boards, with the"
    echo "screenshots in $(from_start build/demo)/<program>. Simulator options go to every board"
    echo "(a built program's --help lists them: $(from_start "build/sim/${program_folder[${programs[0]}]}/${programs[0]}") --help)."
    echo
    echo "programs:"
    local program way boards
    for program in "${programs[@]}"; do
        printf '  %-16s %s\n' "$program" "${program_description[$program]}"
        while IFS= read -r way; do
            boards=$(run_facts "$program" "window $way" | head -n 1 | cut -f1)
            printf '  %-16s %s\n' "$program $way" "a window for each board: ${boards// /, }"
        done < <(window_ways "$program")
    done
}

# edit_distance <a> <b>: the fewest letters to insert, remove or change to
# turn one word into the other.
edit_distance() {
    local a=$1 b=$2 i j cost
    local -a previous current
    for ((j = 0; j <= ${#b}; j++)); do previous[j]=$j; done
    for ((i = 1; i <= ${#a}; i++)); do
        current=("$i")
        for ((j = 1; j <= ${#b}; j++)); do
            cost=1
            [ "${a:i-1:1}" != "${b:j-1:1}" ] || cost=0
            current[j]=$((previous[j - 1] + cost))
            ((previous[j] + 1 >= current[j])) || current[j]=$((previous[j] + 1))
            ((current[j - 1] + 1 >= current[j])) || current[j]=$((current[j - 1] + 1))
        done
        previous=("${current[@]}")
    done
    echo "${previous[${#b}]}"
}

# nearest_name <word> <name>...: the name closest to a mistyped word, when it
# is close enough to be what was meant (a third of its letters wrong at most,
# or two); nothing otherwise.
nearest_name() {
    local word=$1 name distance best="" best_distance
    shift
    best_distance=$((${#word} / 3 > 2 ? ${#word} / 3 : 2))
    for name in "$@"; do
        distance=$(edit_distance "$word" "$name")
        if ((distance <= best_distance)); then
            best=$name
            best_distance=$((distance - 1))
        fi
    done
    echo "$best"
}

# quoted <word>: a word as given, for a message: in quotes, or written as the
# shell writes it ($'\E[31mred') when it holds more than plain characters, so
# that nothing given reaches the terminal raw.
quoted() {
    local shown
    shown=$(printf '%q' "$1")
    if [ "$shown" = "$1" ]; then echo "'$1'"; else echo "$shown"; fi
}

case "${1:-}" in
    '')
        usage
        exit 0
        ;;
    -h | --help)
        usage
        exit 0
        ;;
    -*)
        echo "unknown option $(quoted "$1"); $script --help says how to use it" >&2
        exit 2
        ;;
esac
program=$1
shift
if [ -z "${program_folder[$program]+set}" ]; then
    echo "unknown program $(quoted "$program"); $script lists them" >&2
    nearest=$(nearest_name "$program" "${programs[@]}")
    if [ -n "$nearest" ]; then
        rest=""
        [ $# -eq 0 ] || rest=$(printf ' %q' "$@")
        echo "did you mean: $script $nearest$rest" >&2
    fi
    exit 2
fi
# A first word that is no option names a way of showing the program in
# windows (run.txt's "window <way>" lines): the simulator takes no other
# words.
if [ $# -gt 0 ] && [[ $1 != -* ]] && [ -z "$(run_facts "$program" "window $1")" ]; then
    mapfile -t ways < <(window_ways "$program")
    if [ ${#ways[@]} -eq 0 ]; then
        echo "$program has no way $(quoted "$1"): it runs as $script $program [simulator options]" >&2
    else
        echo "$program has no way $(quoted "$1"); its ways: ${ways[*]} ($script $program ${ways[0]})" >&2
    fi
    exit 2
fi
folder=${program_folder[$program]}
# By its full path: a hint it prints naming itself can be pasted anywhere.
binary="$PWD/build/sim/$folder/$program"

if [ -z "${ZOLKA_NETWORK:-}" ]; then
    source scripts/packages.sh
    ensure_packages "${zolka_sim_packages[@]}"
    source scripts/build_steps.sh
    configure_preset sim
    build_targets sim "$program" "$program" zolka_display_check
    # The boards of this run get a network of their own, so this run never
    # meets another (a test run, another ./run.sh) on the loopback.
    exec scripts/own_network.sh ./run.sh "$program" "$@"
fi

# A way of showing it named by the first argument (./run.sh <program> <way>).
window_key=window
if [ $# -gt 0 ] && [ -n "$(run_facts "$program" "window $1")" ]; then
    window_key="window $1"
    shift
fi

# In windows, when a display is present and can be opened: one window per
# board, side by side, with what to do first.
windows=$(run_facts "$program" "$window_key" | head -n 1)
if [ -n "$windows" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
    if why=$(build/sim/sim/zolka_display_check 2>&1); then
        IFS=$'\t' read -r boards hint <<<"$windows"
        [ -z "$hint" ] || fold -s -w 100 <<<"$hint"
        if [ "$boards" = - ]; then
            exec "$binary" --window "$@"
        fi
        read -r -a names <<<"$boards"
        pids=()
        for i in "${!names[@]}"; do
            "$binary" --window --board "${names[$i]}" --window-place "$i/${#names[@]}" "$@" &
            pids+=($!)
        done
        trap 'kill "${pids[@]}" 2>/dev/null' INT TERM
        wait "${pids[@]}"
        exit
    fi
    echo "$why; playing the demonstration without a window" >&2
fi

# Without a window: the demonstration scenario, or the program's headless run.
output="$(pwd)/build/demo/$program"
rm -rf "$output"
mkdir -p "$output"
demo=$(run_facts "$program" demo | head -n 1)
if [ -n "$demo" ]; then
    IFS=$'\t' read -r scenario more <<<"$demo"
    # shellcheck disable=SC2086  # more options are separate words
    "$binary" --scenario "$folder/$scenario" --output "$output" $more "$@"
else
    options=$(run_facts "$program" run | head -n 1)
    # shellcheck disable=SC2086
    "$binary" ${options//\{output\}/$output} "$@"
fi
if compgen -G "$output/*.png" >/dev/null; then
    echo "screenshots: $output"
fi
