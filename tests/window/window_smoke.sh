#!/usr/bin/env bash
# The window front-end: a program opens its window under a virtual display
# (Xvfb), runs and writes a screenshot of the window, whose LCD area must show
# what a headless run of the same board time shows; without a display the
# window is refused, while a headless run works and the program does not
# load SDL at all. Given the launcher of a run's own network, the program
# runs through it, as ./run.sh starts programs: the display outside the run's
# network namespace must still be reached.
# usage: window_smoke.sh <program> <output folder> <lcd_area_check> [<own_network.sh>]
set -euo pipefail
program=$1
out=$2
check=$3
launch=${4:-}
mkdir -p "$out"
rm -f "$out/window.png" "$out/lcd.png" "$out/headless.png"

# The window draws the LCD twice its size, 16 pixels in from its top left
# corner; by 4 s of board time the display demonstration's test picture is whole.
xvfb-run -a -s "-screen 0 1280x800x24" ${launch:+"$launch"} "$program" --window --scale 2 --run-ms 4000 \
    --window-screenshot "$out/window.png" --screenshot "$out/lcd.png"
test -s "$out/window.png" || { echo "no window screenshot"; exit 1; }
test -s "$out/lcd.png" || { echo "no LCD screenshot"; exit 1; }
env -u DISPLAY "$program" --run-ms 4000 --screenshot "$out/headless.png" 2>/dev/null
"$check" "$out/window.png" "$out/headless.png" 16 16 2

if env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" --window --run-ms 10 2>"$out/no_display.log"; then
    echo "a window was opened without a display"; exit 1
fi
grep -q "no display for a window" "$out/no_display.log" || { cat "$out/no_display.log"; exit 1; }

env -u DISPLAY "$program" --run-ms 100 2>/dev/null
if ldd "$program" | grep -qi sdl; then
    echo "the program links SDL; only the window module may"; exit 1
fi
echo "window smoke test passed"
