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
    [chess]="chess by touch: two players at one board, or white and black on two boards over the simulated Wi-Fi"
    [heatqueue]="kernel exercise: sensor FIFOs to LED bars, a report on the back channel while it is dark"
    [heatlog]="kernel exercise: the same, second form, on FIFOs that overwrite their oldest word"
    [tribeat]="kernel exercise: three round-robin threads show tilt, light and rotation on the LEDs"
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
    chess)
        binary="build/sim/apps/chess/chess"
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
            # The mouse on the LCD is the touch pen; Escape closes a window.
            # `./run.sh chess online` opens two boards: touch "Online" on both,
            # then "White" on one (the host) and "Black" on the other.
            if [ "${1:-}" = "online" ]; then
                shift
                echo "two boards: touch Online on both, then White on one and Black on the other"
                "$binary" --window --panel chess --board white "$@" &
                white=$!
                "$binary" --window --panel chess --board black "$@" &
                black=$!
                trap 'kill $white $black 2>/dev/null' INT TERM
                wait $white $black
                exit 0
            fi
            echo "one board: touch Local, then play both sides with the mouse ('./run.sh chess online' for two boards)"
            exec "$binary" --window --panel chess "$@"
        fi
        # No display: a demonstration game between two headless boards, with screenshots.
        output="$(pwd)/build/demo/chess"
        rm -rf "$output"
        "$binary" --scenario apps/chess/demo_game.yaml --output "$output" "$@"
        echo "screenshots of both boards: $output"
        ;;
    heatqueue|heatlog|tribeat)
        binary="build/sim/apps/exercises/$program/$program"
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
            # A window: the LEDs, and keys for what the sensors feel ([ ] light,
            # - = air temperature, Ctrl+arrows tilt, comma and full stop turn);
            # the back channel's lines appear in this terminal.
            exec "$binary" --window "$@"
        fi
        # No display: a scripted demonstration; the LED masks and the
        # back-channel lines are printed as they change.
        exec "$binary" --scenario "apps/exercises/$program/demo.yaml" --output "build/demo/$program" \
            --print-leds "$@"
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
