#!/usr/bin/env bash
# Instructions per context switch, per semaphore hand-over and per tick of the
# ZOLKA kernel on its Cortex-M4 port, with 2, 8 and 26 threads, measured on
# QEMU's mps2-an386 under -icount shift=0. A benchmark, not a test: it prints
# figures and fails only if the image cannot be built or run.
#
# How the figures are derived is explained at the top of
# tests/qemu/kernel_bench.cpp: QEMU has no cycle counter, so time comes from a
# 25 MHz board timer, and with -icount shift=0 each executed instruction is
# 1 ns of virtual time (40 instructions per timer count). The program checks
# that premise with a loop of known length before it measures.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if [[ ! -f build/qemu/build.ninja ]]; then
    cmake --preset qemu >/dev/null
fi
cmake --build --preset qemu --target kernel_bench >/dev/null

timeout 300 qemu-system-arm -machine mps2-an386 -nographic -serial stdio -monitor none \
    -semihosting-config enable=on,target=native -icount shift=0 \
    -kernel build/qemu/tests/qemu/kernel_bench.elf | tr -d '\r'
