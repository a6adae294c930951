#!/usr/bin/env bash
# Simulator speed: board milliseconds simulated per host second for a program
# of busy threads (bench/busy_threads.cpp), beside QEMU (mps2-an386, without
# -icount) running the same program on the same kernel build. A figure, not a
# test: host timing varies with the machine and its load.
#
# QEMU without -icount keeps board time with the host's clock, so its speed
# is the work it gets done: the program reports the turns its computing
# threads make each second of board time. QEMU's turns per host second,
# divided by the simulated board's turns per board millisecond, is the board
# milliseconds per host second the simulated board would need to keep pace
# with QEMU; the ratio compares the two.
set -euo pipefail
cd "$(dirname "$0")/.."
board_ms=${1:-20000}
source scripts/build_steps.sh
configure_preset sim
build_targets sim "the busy-threads program for the simulated board" bench_busy_threads
configure_preset qemu
build_targets qemu "the busy-threads program for QEMU" busy_threads_qemu

best_speed=0
turns_per_board_ms=0
for run in 1 2 3; do
    out="$(build/sim/bench/bench_busy_threads --fast --run-ms "$board_ms" 2>&1)"
    line="$(grep -o 'stopped after.*' <<<"$out")"
    echo "simulated board, run $run: $line"
    speed="$(sed -n 's/.*(\([0-9]*\) board ms per host second).*/\1/p' <<<"$line")"
    if (( speed > best_speed )); then best_speed=$speed; fi
    # Turns per board ms: the mean of the per-second reports (the same in every run).
    turns_per_board_ms="$(grep -o '"busy turns", "value" : [0-9]*' <<<"$out" |
        awk '{ sum += $NF; n += 1 } END { if (n) printf "%.1f", sum / n / 1000 }')"
done

start_ns=$(date +%s%N)
qemu_out="$(timeout 120 qemu-system-arm -machine mps2-an386 -nographic -serial stdio -monitor none \
    -semihosting-config enable=on,target=native \
    -kernel build/qemu/tests/qemu/busy_threads_qemu.elf | tr -d '\r')"
end_ns=$(date +%s%N)
qemu_turns="$(grep -o '^busy turns [0-9]*' <<<"$qemu_out" | awk '{ sum += $3 } END { print sum + 0 }')"

awk -v speed="$best_speed" -v per_ms="$turns_per_board_ms" -v qturns="$qemu_turns" \
    -v ns="$((end_ns - start_ns))" 'BEGIN {
    qemu_per_s = qturns / (ns / 1e9)
    qemu_ms = per_ms > 0 ? qemu_per_s / per_ms : 0
    printf "simulated board (best of 3): %d board ms per host second, %.0f turns per host second (%.1f turns per board ms)\n",
           speed, speed * per_ms, per_ms
    printf "QEMU without -icount:        %.0f turns per host second = %.0f board ms per host second of the same work\n",
           qemu_per_s, qemu_ms
    ratio = 0
    if (qemu_ms > 0) ratio = speed / qemu_ms
    printf "ratio simulated board / QEMU: %.2fx\n", ratio
}'
