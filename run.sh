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
    [inkrelay]="two-board sketch pad: strokes, undo and shake-to-clear relayed between the boards"
    [rallyon]="two-board platform duel: a cat and a robot walk, jump and shoot on one platform"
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

# A two-board program: a host and a client window when a display is present
# (Escape closes a window); otherwise its demonstration scenario on two
# headless boards, with screenshots of both.
#   two_boards <program> <demo scenario> <window options> <hint> [simulator options]
two_boards() {
    local name=$1 demo=$2 window_options=$3 hint=$4
    shift 4
    local binary="build/sim/apps/$name/$name"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
        echo "$hint"
        # shellcheck disable=SC2086  # the window options are separate words
        "$binary" --window --board host $window_options "$@" &
        local host=$!
        # shellcheck disable=SC2086
        "$binary" --window --board client $window_options "$@" &
        local client=$!
        trap "kill $host $client 2>/dev/null" INT TERM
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
        # W is B0 (P4.4), D is B2 (P4.5), the arrow keys push the joystick.
        two_boards paddlelink apps/paddlelink/demo_match.yaml "" \
            "host and client windows: press W (B0) on one board to make it the host,
D (B2) on the other to make it the client; the arrow keys move your paddle." "$@"
        ;;
    inkrelay)
        # The sketch pad's own touch panel; W is Up, S Down, X shakes the board.
        two_boards inkrelay apps/inkrelay/demo_sketch.yaml "--panel inkrelay" \
            "host and client windows: press W (Up) on one board to make it the host,
S (Down) on the other to make it the client; draw with the mouse,
arrows pick the colour, D and A change the size, Space resets the brush,
W shows the peer's drawing and S comes back (or undoes), X shakes the board." "$@"
        ;;
    rallyon)
        # W is Up (P4.4), D is Right (P4.5), S fires (P5.4), A charges or
        # switches fast mode (P5.5); the arrow keys walk and jump.
        two_boards rallyon apps/rallyon/demo_match.yaml "" \
            "host and client windows: press W (Up) on one board to make it the host,
D (Right) on the other to make it the client; the arrows walk and jump (up),
S fires, A starts and releases a charged shot on the host (fast mode on the client).
After a match W plays again (both boards restart) and D ends it." "$@"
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
