#!/usr/bin/env bash
# The windows of one run under a virtual display: each titled "<program>:
# <board>", the three of a run (as Lumetrail has) all on the 1920 x 1080
# screen and none overlapping another. A display that is named but cannot be
# opened: the board says so in one line and fails, and so does the display
# check ./run.sh makes before it opens windows; on the virtual display the
# check passes.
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
# Three boards, as Lumetrail has. The screen's size is given to the inner
# shell, which checks the windows' rectangles against it.
# shellcheck disable=SC2016  # expanded by the inner shell
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    program=$1 check=$2 name=$3
    "$check" || exit 1
    # The boards run until all windows are seen (or 60 s have passed), so a
    # board started late on a loaded machine still finds the others open.
    pids=()
    for place in 0:host 1:client-0 2:client-1; do
        "$program" --window --board "${place#*:}" --window-place "${place%%:*}/3" --run-ms 600000 2>/dev/null &
        pids+=($!)
    done
    for _ in $(seq 600); do
        sleep 0.1
        [ "$(xwininfo -root -tree | grep -c "\"$name: ")" -eq 3 ] && break
    done
    xwininfo -root -tree | grep "\"$name: "
    kill "${pids[@]}"
    wait' sh "$program" "$check" "$name" >"$places"
cat "$places"
# '"lcd_demo: host": ("lcd_demo" "lcd_demo")  592x550+0+0  +0+0'
rects=()
for board in host client-0 client-1; do
    line=$(grep "\"$name: $board\"" "$places") || { echo "no window titled '$name: $board'"; exit 1; }
    rects+=("$board $(sed -E 's/.* ([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+) .*/\1 \2 \3 \4/' <<<"$line")")
done
# Each window within the screen, and no two sharing a pixel.
for i in 0 1 2; do
    read -r board w h x y <<<"${rects[$i]}"
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt 1920 ] || [ $((y + h)) -gt 1080 ]; then
        echo "the $board window (${w}x$h at $x,$y) is not within the 1920 x 1080 screen"; exit 1
    fi
    for j in 0 1 2; do
        [ "$j" -gt "$i" ] || continue
        read -r other ow oh ox oy <<<"${rects[$j]}"
        if [ "$x" -lt $((ox + ow)) ] && [ "$ox" -lt $((x + w)) ] && [ "$y" -lt $((oy + oh)) ] && [ "$oy" -lt $((y + h)) ]; then
            echo "the $board window (${w}x$h at $x,$y) overlaps the $other window (${ow}x$oh at $ox,$oy)"; exit 1
        fi
    done
done
echo "window places test passed"
