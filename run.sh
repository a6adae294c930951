#!/usr/bin/env bash
# Runs a program on the simulated board, the way a person would start it.
#   ./run.sh              lists the programs
#   ./run.sh <program>    builds what it needs and runs it
set -euo pipefail
cd "$(dirname "$0")"

# The programs come from apps/programs.txt (name | folder | drivers | what it
# is); a program can run once its folder holds its sources (CMakeLists.txt).
trim() { local text="${1#"${1%%[![:space:]]*}"}"; printf '%s' "${text%"${text##*[![:space:]]}"}"; }
declare -A description=() folder=()
order=()
while IFS='|' read -r name dir _drivers what; do
    name=$(trim "$name")
    case "$name" in ''|'#'*) continue ;; esac
    dir=$(trim "$dir")
    [ -f "$dir/CMakeLists.txt" ] || continue
    description[$name]=$(trim "$what")
    folder[$name]=$dir
    order+=("$name")
done < apps/programs.txt

if [ $# -eq 0 ]; then
    echo "usage: ./run.sh <program> [simulator options]"
    echo "programs:"
    for program in "${order[@]}"; do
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
        exec "build/sim/${folder[$program]}/$program" --run-ms 10000 --realtime "$@"
        ;;
    paddlelink)
        binary="build/sim/${folder[$program]}/$program"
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
    heatqueue|heatlog|tribeat)
        binary="build/sim/${folder[$program]}/$program"
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
            # A window: the LEDs, and keys for what the sensors feel ([ ] light,
            # - = air temperature, Ctrl+arrows tilt, comma and full stop turn);
            # the back channel's lines appear in this terminal.
            exec "$binary" --window "$@"
        fi
        # No display: a scripted demonstration; the LED masks and the
        # back-channel lines are printed as they change.
        exec "$binary" --scenario "${folder[$program]}/demo.yaml" --output "build/demo/$program" \
            --print-leds "$@"
        ;;
    lcd_demo)
        # In a window when a display is present; otherwise eight seconds of
        # board time and a screenshot of the LCD.
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
            exec "build/sim/${folder[$program]}/$program" --window "$@"
        fi
        mkdir -p build/screenshots
        "build/sim/${folder[$program]}/$program" --run-ms 8000 --screenshot build/screenshots/lcd_demo.png "$@"
        echo "screenshot: build/screenshots/lcd_demo.png"
        ;;
    *)
        # Any other program: one board in a window when a display is present;
        # otherwise its demo scenario (demo.yaml in its folder), with screenshots.
        binary="build/sim/${folder[$program]}/$program"
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
            exec "$binary" --window "$@"
        fi
        output="$(pwd)/build/demo/$program"
        rm -rf "$output"
        "$binary" --scenario "${folder[$program]}/demo.yaml" --output "$output" "$@"
        echo "screenshots: $output"
        ;;
esac
