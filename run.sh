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

list_programs() {
    echo "usage: ./run.sh <program> [simulator options]"
    echo "programs:"
    for program in "${order[@]}"; do
        printf '  %-14s %s\n' "$program" "${description[$program]}"
    done
}

if [ $# -eq 0 ]; then
    list_programs
    exit 0
fi

program=$1
shift
# An empty name is no program (and no key an associative array can hold).
if [ -z "$program" ]; then
    list_programs >&2
    exit 2
fi
if [ -z "${description[$program]+set}" ]; then
    echo "unknown program '$program'; ./run.sh lists them" >&2
    exit 2
fi

if [ -z "${ZOLKA_NETWORK:-}" ]; then
    source scripts/packages.sh
    ensure_packages "${zolka_build_packages[@]}"
    cmake --preset sim >/dev/null
    cmake --build --preset sim --target "$program" >/dev/null
    # The boards of this run get a network of their own, so this run never
    # meets another (a test run, another ./run.sh) on the loopback.
    exec scripts/own_network.sh ./run.sh "$program" "$@"
fi

# A two-board program: a host and a client window when a display is present
# (Escape closes a window); otherwise its demonstration scenario on two
# headless boards, with screenshots of both.
#   two_boards <program> <demo scenario> <window options> <hint> [simulator options]
two_boards() {
    local name=$1 demo=$2 window_options=$3 hint=$4
    shift 4
    local binary="build/sim/${folder[$name]}/$name"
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

# One board: in a window when a display is present; otherwise the program's
# demo scenario (demo.yaml in its folder), with screenshots.
one_board() {
    local name=$1
    shift
    local binary="build/sim/${folder[$name]}/$name"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
        exec "$binary" --window "$@"
    fi
    local output
    output="$(pwd)/build/demo/$name"
    rm -rf "$output"
    "$binary" --scenario "${folder[$name]}/demo.yaml" --output "$output" "$@"
    echo "screenshots: $output"
}

case "$program" in
    kernel_demo)
        # No display yet: run ten seconds of board time, paced to the wall clock,
        # and show what the board did.
        exec "build/sim/${folder[$program]}/$program" --run-ms 10000 --realtime "$@"
        ;;
    paddlelink)
        # W is B0 (P4.4), D is B2 (P4.5), the arrow keys push the joystick.
        two_boards paddlelink apps/paddlelink/demo_match.yaml "" \
            "host and client windows: press W (B0) on one board to make it the host,
D (B2) on the other to make it the client; the arrow keys move your paddle." "$@"
        ;;
    golf)
        # W is Up (P4.4), S is Down (P5.4), the arrow keys push the joystick.
        two_boards golf apps/golf/demo_round.yaml "" \
            "host and client windows: press W (Up) on one board to make it the host,
S (Down) on the other to make it the client; W on the host starts each round.
Left and right turn the aiming line; S shoots with the power the LEDs show." "$@"
        ;;
    paddleduo)
        # W is UP (P4.4), D is RIGHT (P4.5), the arrow keys push the joystick.
        two_boards paddleduo apps/paddleduo/demo_game.yaml "" \
            "host and client windows: press W (UP) on one board to make it the host, then
D (RIGHT) on the other to make it the client; the arrow keys move your paddle
(the other way: a push to the left moves it right)." "$@"
        ;;
    fusegrid)
        # W is the up button (P4.4), S the down button (P5.4), the arrow keys push the joystick.
        two_boards fusegrid apps/fusegrid/demo_match.yaml "" \
            "host and client windows: press W (up) on one board to make it the host,
S (down) on the other to make it the client; the arrow keys walk, W (host) or
S (client) drops a bomb, W on the host's end screen starts the re-match." "$@"
        ;;
    inkrelay)
        # The board's panel is the sketch pad's own by default; W is Up, S Down, X shakes the board.
        two_boards inkrelay apps/inkrelay/demo_sketch.yaml "" \
            "host and client windows: press W (Up) on one board to make it the host,
S (Down) on the other to make it the client; draw with the mouse,
arrows pick the colour, D and A change the size, Space resets the brush,
W shows the peer's drawing and S comes back (or undoes), X shakes the board." "$@"
        ;;
    chess)
        # The mouse on the LCD is the touch pen. One window plays locally (touch
        # "Local"); `./run.sh chess online` opens a white and a black board.
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ] && [ "${1:-}" != "online" ]; then
            echo "one board: touch Local, then play both sides with the mouse ('./run.sh chess online' for two boards)"
            exec "build/sim/${folder[$program]}/$program" --window "$@"
        fi
        [ "${1:-}" = "online" ] && shift
        two_boards chess apps/chess/demo_game.yaml "" \
            "two boards: touch Online on both, then White on one (the host) and Black on the other." "$@"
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
    lumetrail)
        binary="build/sim/${folder[$program]}/$program"
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZOLKA_HEADLESS:-}" ]; then
            # Three boards in three windows. In each: a click on the left half
            # of the role screen makes the host, on the right half a client;
            # the arrow keys steer, W is the host's restart button (P4.4).
            echo "three board windows: click the left half (Host) in one, the right half (Client) in the"
            echo "other two; the arrow keys steer your head, W on the host starts the next game."
            pids=()
            for board in host client-0 client-1; do
                "$binary" --window --board "$board" "$@" &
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
            exec "build/sim/${folder[$program]}/$program" --window "$@"
        fi
        mkdir -p build/screenshots
        "build/sim/${folder[$program]}/$program" --run-ms 8000 --screenshot build/screenshots/lcd_demo.png "$@"
        echo "screenshot: build/screenshots/lcd_demo.png"
        ;;
    chomper|tiltbox)
        # One board: in a window the arrow keys steer Chomper's player; in
        # Tiltbox the mouse touches (adds or removes a square) and Ctrl with
        # the arrows tilts the board. Without a display, the demo scenario.
        one_board "$program" "$@"
        ;;
    *)
        # Any other program: one board in a window when a display is present;
        # otherwise its demo scenario (demo.yaml in its folder), with screenshots.
        one_board "$program" "$@"
        ;;
esac
