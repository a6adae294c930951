#!/usr/bin/env bash
# The windows of one run under a virtual display: each titled "<program>:
# <board>", placed side by side (the second starts right of the first). A
# display that is named but cannot be opened: the board says so in one line
# and fails, and so does the display check ./run.sh makes before it opens
# windows; on the virtual display the check passes.
# usage: window_places.sh <program> <zolka_display_check>
set -euo pipefail
program=$1
check=$2
name=$(basename "$program")

# A display number no server answers on.
unused=:$((500 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X${unused#:}" ]; do unused=:$((500 + RANDOM % 400)); done
if out=$(DISPLAY=$unused "$program" --window --run-ms 10 2>&1); then
    echo "the board ran with no window on $unused"; exit 1
fi
[ "$(wc -l <<<"$out")" -eq 1 ] || { echo "more than one line for an unopenable display:"; echo "$out"; exit 1; }
grep -q "DISPLAY=$unused cannot be opened" <<<"$out" || { echo "$out"; exit 1; }
if DISPLAY=$unused "$check" 2>/dev/null; then echo "the check passed a display that cannot be opened"; exit 1; fi

places=$(mktemp)
trap 'rm -f "$places"' EXIT
# shellcheck disable=SC2016  # expanded by the inner shell
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    program=$1 check=$2 name=$3
    "$check" || exit 1
    # The boards run until both windows are seen (or 60 s have passed), so a
    # board started late on a loaded machine still finds the other one open.
    "$program" --window --board host --window-place 0/2 --run-ms 600000 2>/dev/null &
    host=$!
    "$program" --window --board client --window-place 1/2 --run-ms 600000 2>/dev/null &
    client=$!
    for _ in $(seq 600); do
        sleep 0.1
        [ "$(xwininfo -root -tree | grep -c "\"$name: ")" -eq 2 ] && break
    done
    xwininfo -root -tree | grep "\"$name: "
    kill "$host" "$client"
    wait' sh "$program" "$check" "$name" >"$places"
cat "$places"
# '"lcd_demo: host": ("lcd_demo" "lcd_demo")  992x512+0+0  +0+0'
host=$(grep "\"$name: host\"" "$places") || { echo "no window titled '$name: host'"; exit 1; }
client=$(grep "\"$name: client\"" "$places") || { echo "no window titled '$name: client'"; exit 1; }
read -r host_width host_x <<<"$(sed -E 's/.* ([0-9]+)x[0-9]+\+(-?[0-9]+)\+.*/\1 \2/' <<<"$host")"
read -r _ client_x <<<"$(sed -E 's/.* ([0-9]+)x[0-9]+\+(-?[0-9]+)\+.*/\1 \2/' <<<"$client")"
if [ "$client_x" -lt $((host_x + host_width)) ]; then
    echo "the client's window (x $client_x) overlaps the host's (x $host_x, $host_width wide)"; exit 1
fi
echo "window places test passed"
