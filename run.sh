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

case "$program" in
    kernel_demo)
        # No display yet: run ten seconds of board time, paced to the wall clock,
        # and show what the board did.
        exec "build/sim/apps/$program/$program" --run-ms 10000 --realtime "$@"
        ;;
    paddlelink)
        binary="build/sim/apps/paddlelink/paddlelink"
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
            # Two boards in two windows. In each: W is B0 (P4.4), D is B2 (P4.5),
            # the arrow keys push the joystick, Escape closes the window.
            echo "host and client windows: press W (B0) on one board to make it the host,"
            echo "D (B2) on the other to make it the client; the arrow keys move your paddle."
            "$binary" --window --board host "$@" &
            host=$!
            "$binary" --window --board client "$@" &
            client=$!
            trap 'kill $host $client 2>/dev/null' INT TERM
            wait $host $client
        else
            # No display: a demonstration match from a scenario, with screenshots.
            output="$(pwd)/build/demo/paddlelink"
            rm -rf "$output"
            "$binary" --scenario apps/paddlelink/demo_match.yaml --output "$output" "$@"
            echo "screenshots of both boards: $output"
        fi
        ;;
    paddleduo)
        binary="build/sim/apps/paddleduo/paddleduo"
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
            # Two boards in two windows. In each: W is UP (P4.4), D is RIGHT
            # (P4.5), the arrow keys push the joystick, Escape closes the window.
            echo "host and client windows: press W (UP) on one board to make it the host, then"
            echo "D (RIGHT) on the other to make it the client; the arrow keys move your paddle"
            echo "(the other way: a push to the left moves it right)."
            "$binary" --window --board host "$@" &
            host=$!
            "$binary" --window --board client "$@" &
            client=$!
            trap 'kill $host $client 2>/dev/null' INT TERM
            wait $host $client
        else
            # No display: a demonstration game from a scenario, with screenshots.
            output="$(pwd)/build/demo/paddleduo"
            rm -rf "$output"
            "$binary" --scenario apps/paddleduo/demo_game.yaml --output "$output" "$@"
            echo "screenshots of both boards: $output"
        fi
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
