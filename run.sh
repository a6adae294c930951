#!/usr/bin/env bash
# Runs a program on the simulated board, the way a person would start it.
#   ./run.sh                      lists the programs
#   ./run.sh --help               says how to use it, and lists the programs
#   ./run.sh <program> [<way>] [simulator options]
# builds what the program needs and runs it: a window per board when a display
# is present, its demonstration without one. What each program shows comes
# from run.txt in its folder (apps/programs.txt says what it holds).
#
# Every program of apps/programs.txt has its entry below (./run.sh kernel_demo,
# ./run.sh chess online, ...).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/programs.sh

usage() {
    echo "usage: ./run.sh <program> [<way>] [simulator options]"
    echo
    echo "Builds what the program needs and runs it on the simulated board: with a display,"
    echo "a window per board (Escape closes one); without one (or when the display cannot be"
    echo "opened, or with ZOLKA_HEADLESS=1), its demonstration on headless boards, with the"
    echo "screenshots in build/demo/<program>. Simulator options go to every board"
    echo "(build/sim/apps/<program>/<program> --help lists them)."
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
        echo "unknown option '$1'; ./run.sh --help says how to use it" >&2
        exit 2
        ;;
esac
program=$1
shift
# The programs it runs, an entry each; how each is shown comes from its run.txt.
# (The run_sh_names_every_program test keeps these entries and
# apps/programs.txt the same list.)
case "$program" in
    kernel_demo) ;;  # ./run.sh kernel_demo
    lcd_demo) ;;     # ./run.sh lcd_demo
    paddlelink) ;;   # ./run.sh paddlelink
    fusegrid) ;;     # ./run.sh fusegrid
    chess) ;;        # ./run.sh chess, ./run.sh chess online
    golf) ;;         # ./run.sh golf
    lumetrail) ;;    # ./run.sh lumetrail
    paddleduo) ;;    # ./run.sh paddleduo
    rallyon) ;;      # ./run.sh rallyon
    inkrelay) ;;     # ./run.sh inkrelay
    chomper) ;;      # ./run.sh chomper
    heatqueue) ;;    # ./run.sh heatqueue
    heatlog) ;;      # ./run.sh heatlog
    tribeat) ;;      # ./run.sh tribeat
    tiltbox) ;;      # ./run.sh tiltbox
    *)
        echo "unknown program '$program'; ./run.sh lists them" >&2
        exit 2
        ;;
esac
if [ -z "${program_folder[$program]+set}" ]; then
    echo "'$program' has no build in apps/programs.txt's folder for it" >&2
    exit 2
fi
folder=${program_folder[$program]}
binary="build/sim/$folder/$program"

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

# A way of showing it named by the first argument (./run.sh chess online).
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
