#!/usr/bin/env bash
# Runs a program on the simulated board, the way a person would start it.
#   ./run.sh              lists the programs
#   ./run.sh <program>    builds what it needs and runs it
set -euo pipefail
cd "$(dirname "$0")"

declare -A description=(
    [kernel_demo]="kernel demonstration: four threads, a lock, a periodic event and the red LED blinking"
    [lcd_demo]="display demonstration: the LCD test picture, drawing with the touch pen, LEDs running"
    [paddlelink]="two-board ball-and-paddle game: a host and a client board over the simulated Wi-Fi"
    [paddleduo]="second two-board ball-and-paddle game: each board moves its own paddle, scores on the LEDs"
)

if [ $# -eq 0 ]; then
    echo "usage: ./run.sh <program> [simulator options]"
    echo "programs:"
    for program in "${!description[@]}"; do
        printf '  %-14s %s\n' "$program" "${description[$program]}"
    done
    exit 0
fi

program=$1
shift
if [ -z "${description[$program]+set}" ]; then
    echo "unknown program '$program'; ./run.sh lists them" >&2
    exit 2
fi

source scripts/packages.sh
ensure_packages "${zolka_build_packages[@]}"
cmake --preset sim >/dev/null
cmake --build --preset sim --target "$program" >/dev/null

# A two-board game: two boards in two windows when a display is present,
# otherwise a demonstration game from a scenario, with screenshots.
#   two_board_game <program> <demo scenario> <help line>... [-- simulator options]
two_board_game() {
    local program=$1 demo=$2
    shift 2
    local lines=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        lines+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    local binary="build/sim/apps/$program/$program"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
        printf '%s\n' "${lines[@]}"
        "$binary" --window --board host "$@" &
        local host=$!
        "$binary" --window --board client "$@" &
        local client=$!
        trap 'kill $host $client 2>/dev/null' INT TERM
        wait $host $client
    else
        local output
        output="$(pwd)/build/demo/$program"
        rm -rf "$output"
        "$binary" --scenario "$demo" --output "$output" "$@"
        echo "screenshots of both boards: $output"
    fi
}

case "$program" in
    kernel_demo)
        # No display yet: run ten seconds of board time, paced to the wall clock,
        # and show what the board did.
        exec "build/sim/apps/$program/$program" --run-ms 10000 --realtime "$@"
        ;;
    paddlelink)
        # In each window: W is B0 (P4.4), D is B2 (P4.5), the arrow keys push
        # the joystick, Escape closes the window.
        two_board_game paddlelink apps/paddlelink/demo_match.yaml \
            "host and client windows: press W (B0) on one board to make it the host," \
            "D (B2) on the other to make it the client; the arrow keys move your paddle." -- "$@"
        ;;
    paddleduo)
        # In each window: W is UP (P4.4), D is RIGHT (P4.5), the arrow keys
        # push the joystick, Escape closes the window.
        two_board_game paddleduo apps/paddleduo/demo_game.yaml \
            "host and client windows: press W (UP) on one board to make it the host, then" \
            "D (RIGHT) on the other to make it the client; the arrow keys move your paddle" \
            "(the other way: a push to the left moves it right)." -- "$@"
        ;;
    lcd_demo)
        # In a window when a display is present; otherwise eight seconds of
        # board time and a screenshot of the LCD.
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
            exec "build/sim/apps/$program/$program" --window "$@"
        fi
        mkdir -p build/screenshots
        "build/sim/apps/$program/$program" --run-ms 8000 --screenshot build/screenshots/lcd_demo.png "$@"
        echo "screenshot: build/screenshots/lcd_demo.png"
        ;;
esac
