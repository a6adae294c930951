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
    [lumetrail]="three-board light-trail game: a host and two client boards over the simulated Wi-Fi"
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
    lumetrail)
        binary="build/sim/apps/lumetrail/lumetrail"
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
            # Three boards in three windows. In each: a click on the left half
            # of the role screen makes the host, on the right half a client;
            # the arrow keys steer, W is the host's restart button (P4.4).
            echo "three board windows: click the left half (Host) in one, the right half (Client) in the"
            echo "other two; the arrow keys steer your head, W on the host starts the next game."
            pids=()
            for board in host client-0 client-1; do
                "$binary" --window --panel lumetrail --board "$board" "$@" &
                pids+=($!)
            done
            trap 'kill "${pids[@]}" 2>/dev/null' INT TERM
            wait "${pids[@]}"
        else
            # No display: a demonstration game from a scenario, with screenshots.
            output="$(pwd)/build/demo/lumetrail"
            rm -rf "$output"
            "$binary" --scenario apps/lumetrail/demo_game.yaml --output "$output" "$@"
            echo "screenshots of all three boards: $output"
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
