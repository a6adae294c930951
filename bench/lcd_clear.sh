#!/usr/bin/env bash
# Bytes sent over SPI by one full-screen LCD_Clear and the board time it takes,
# with every deliverable's build of the display driver at its own bus speed.
# Two bytes a pixel are the least a clear can send: 153,600 bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every program of apps/programs.txt with a display and settings of its own.
builds=()
while IFS='|' read -r name _folder drivers _what; do
    case "$name" in ''|'#'*) continue ;; esac
    case " $drivers " in *" display "*) ;; *) continue ;; esac
    case " $drivers " in *" settings="*) continue ;; esac
    builds+=("$(echo $name)")
done < apps/programs.txt
source scripts/build_steps.sh
configure_preset sim
build_targets sim "the screen-clear benchmark of each display build" "${builds[@]/#/bench_lcd_clear_}"
for build in "${builds[@]}"; do
    "build/sim/bench/bench_lcd_clear_$build"
done
