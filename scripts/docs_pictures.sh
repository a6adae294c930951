#!/usr/bin/env bash
# Regenerates the README's pictures in docs/ from the current build:
#   lcd_test_picture.png    the display demonstration's test picture (also checked by
#                           the lcd_test_picture test, pixel for pixel)
#   paddlelink-host.png     mid-game screens of Paddlelink's demonstration match
#   paddlelink-client.png   (apps/paddlelink/demo_match.yaml, third screenshot of each board)
#   golf-aiming.png         the host aiming at the hole, and its screen after its win
#   golf-host-won.png       (apps/golf/demo_round.yaml, fourth and sixth screenshots)
#   chess-host.png          the end of chess's demonstration game on both boards
#   chess-client.png        (apps/chess/demo_game.yaml, fifth screenshot of each board)
#   chess-local-castled.png local play after white castled (the local_castling scenario,
#                           which compares its screen with it)
#   window.png              the display demonstration in its window after 7 s, under Xvfb
#   chomper.png             Chomper's demonstration (apps/chomper/demo.yaml) after the tunnel
# Networked boards run in a network namespace of their own when one can be made.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset sim >/dev/null
cmake --build --preset sim --target lcd_test_picture lcd_demo paddlelink golf chomper chess >/dev/null

ZOLKA_UPDATE_DOCS=1 ctest --test-dir build/sim -R '^lcd_test_picture:' >/dev/null

# Runs a two-board demonstration scenario into build/docs-pictures/<name>.
two_board_demo() {
    local name=$1 scenario=$2
    local demo=build/docs-pictures/$name
    rm -rf "$demo"
    local run=("build/sim/apps/$name/$name" --scenario "$scenario" --output "$(pwd)/$demo")
    if unshare -rn true 2>/dev/null; then
        unshare -rn sh -c 'ip link set lo up && exec "$@"' sh "${run[@]}" >/dev/null
    else
        "${run[@]}" >/dev/null
    fi
}

two_board_demo paddlelink apps/paddlelink/demo_match.yaml
cp build/docs-pictures/paddlelink/host-3-game.png docs/paddlelink-host.png
cp build/docs-pictures/paddlelink/client-3-game.png docs/paddlelink-client.png

two_board_demo golf apps/golf/demo_round.yaml
cp build/docs-pictures/golf/host-4-aiming.png docs/golf-aiming.png
cp build/docs-pictures/golf/host-6-won.png docs/golf-host-won.png

demo=build/docs-pictures/chomper
rm -rf "$demo"
build/sim/apps/chomper/chomper --scenario apps/chomper/demo.yaml --output "$(pwd)/$demo" >/dev/null
cp "$demo/3-through-the-tunnel.png" docs/chomper.png

two_board_demo chess apps/chess/demo_game.yaml
cp build/docs-pictures/chess/host-5-mate.png docs/chess-host.png
cp build/docs-pictures/chess/client-5-mate.png docs/chess-client.png
build/sim/apps/chess/chess --scenario tests/scenarios/chess/local_castling.yaml --fast \
    --output "$(pwd)/build/docs-pictures/chess-local" >/dev/null || true
cp build/docs-pictures/chess-local/local-castled.png docs/chess-local-castled.png

xvfb-run -a -s "-screen 0 1280x800x24" build/sim/apps/lcd_demo/lcd_demo --window --run-ms 7000 \
    --window-screenshot docs/window.png >/dev/null
echo "docs/ pictures written"
