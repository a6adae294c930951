#!/usr/bin/env bash
# Regenerates the README's pictures in docs/ from the current build:
#   lcd_test_picture.png    the display demonstration's test picture (also checked by
#                           the lcd_test_picture test, pixel for pixel)
#   paddlelink-host.png     mid-game screens of Paddlelink's demonstration match
#   paddlelink-client.png   (apps/paddlelink/demo_match.yaml, third screenshot of each board)
#   window.png              the display demonstration in its window after 7 s, under Xvfb
#   chomper.png             Chomper's demonstration (apps/chomper/demo.yaml) after the tunnel
# Networked boards run in a network namespace of their own when one can be made.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset sim >/dev/null
cmake --build --preset sim --target lcd_test_picture lcd_demo paddlelink chomper >/dev/null

ZOLKA_UPDATE_DOCS=1 ctest --test-dir build/sim -R '^lcd_test_picture:' >/dev/null

demo=build/docs-pictures/paddlelink
rm -rf "$demo"
match=(build/sim/apps/paddlelink/paddlelink --scenario apps/paddlelink/demo_match.yaml --output "$(pwd)/$demo")
if unshare -rn true 2>/dev/null; then
    unshare -rn sh -c 'ip link set lo up && exec "$@"' sh "${match[@]}" >/dev/null
else
    "${match[@]}" >/dev/null
fi
cp "$demo/host-3-game.png" docs/paddlelink-host.png
cp "$demo/client-3-game.png" docs/paddlelink-client.png

demo=build/docs-pictures/chomper
rm -rf "$demo"
build/sim/apps/chomper/chomper --scenario apps/chomper/demo.yaml --output "$(pwd)/$demo" >/dev/null
cp "$demo/3-through-the-tunnel.png" docs/chomper.png

xvfb-run -a -s "-screen 0 1280x800x24" build/sim/apps/lcd_demo/lcd_demo --window --run-ms 7000 \
    --window-screenshot docs/window.png >/dev/null
echo "docs/ pictures written"
