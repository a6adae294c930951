#!/usr/bin/env bash
# The window front-end: a program opens its window under a virtual display
# (Xvfb), runs and writes a screenshot of the window; without a display the
# window is refused, while a headless run works and the program does not
# load SDL at all.
# usage: window_smoke.sh <program> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out/window.png" "$out/lcd.png"

xvfb-run -a -s "-screen 0 1280x800x24" "$program" --window --run-ms 1500 \
    --window-screenshot "$out/window.png" --screenshot "$out/lcd.png"
test -s "$out/window.png" || { echo "no window screenshot"; exit 1; }
test -s "$out/lcd.png" || { echo "no LCD screenshot"; exit 1; }

if env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" --window --run-ms 10 2>"$out/no_display.log"; then
    echo "a window was opened without a display"; exit 1
fi
grep -q "no display for a window" "$out/no_display.log" || { cat "$out/no_display.log"; exit 1; }

env -u DISPLAY "$program" --run-ms 100 2>/dev/null
if ldd "$program" | grep -qi sdl; then
    echo "the program links SDL; only the window module may"; exit 1
fi
echo "window smoke test passed"
