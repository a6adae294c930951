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
    [fusegrid]="two-board bomb arena: a host and a client board over the simulated Wi-Fi"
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

# A two-board game: a host and a client window when a display is present,
# otherwise a demonstration match from the program's scenario, with screenshots.
#   two_board_game <program> <demo scenario> <hint line>... -- [simulator options]
two_board_game() {
    local name=$1 demo=$2
    shift 2
    local hints=()
    while [ "$1" != "--" ]; do
        hints+=("$1")
        shift
    done
    shift
    local binary="build/sim/apps/$name/$name"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
        printf '%s\n' "${hints[@]}"
        "$binary" --window --board host "$@" &
        local host=$!
        "$binary" --window --board client "$@" &
        local client=$!
        trap 'kill $host $client 2>/dev/null' INT TERM
        wait $host $client
    else
        local output
        output="$(pwd)/build/demo/$name"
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
    fusegrid)
        # In each window: W is the up button (P4.4), S the down button (P5.4),
        # the arrow keys push the joystick, Escape closes the window.
        two_board_game fusegrid apps/fusegrid/demo_match.yaml \
            "host and client windows: press W (up) on one board to make it the host," \
            "S (down) on the other to make it the client; the arrow keys walk, W (host) or S (client) drops a bomb." \
            -- "$@"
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
