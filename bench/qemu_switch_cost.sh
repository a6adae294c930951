#!/usr/bin/env bash
# Instructions per context switch, per semaphore hand-over and per tick of the
# ZOLKA kernel on its Cortex-M4 port (the reference build), with 2, 8 and 26
# threads, beside the same figures of a minimal PendSV switch of our own for
# the same machine (tests/qemu/minimal_switch.S: r4-r11 and EXC_RETURN saved,
# s16-s31 only with floating-point state, the next thread from a bitmap), with
# the ratio. Both run on QEMU's mps2-an386 under -icount shift=0. A benchmark,
# not a test: it prints figures and fails only if an image cannot be built or
# run.
#
# How the figures are derived is explained in tests/qemu/bench_measure.h: QEMU
# has no cycle counter, so time comes from a 25 MHz board timer, and with
# -icount shift=0 each executed instruction is 1 ns of virtual time (40
# instructions per timer count). Each program checks that premise with a loop
# of known length before it measures. The tick's own work is the tick less
# the switch it requests.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if [[ ! -f build/qemu/build.ninja ]]; then
    cmake --preset qemu >/dev/null
fi
cmake --build --preset qemu --target kernel_bench minimal_switch_bench >/dev/null

run_image() {
    timeout 300 qemu-system-arm -machine mps2-an386 -nographic -serial stdio -monitor none \
        -semihosting-config enable=on,target=native -icount shift=0 \
        -kernel "build/qemu/tests/qemu/$1.elf" | tr -d '\r'
}

zolka_out="$(run_image kernel_bench)"
minimal_out="$(run_image minimal_switch_bench)"
grep -h '^calibration' <<<"$zolka_out"$'\n'"$minimal_out" | sed 's/^/  /'

# Rows: "row <image> <threads> <name> <tenths> ...".
printf '%s\n%s\n' "$zolka_out" "$minimal_out" | awk '
    $1 == "row" {
        for (i = 4; i < NF; i += 2) value[$2, $3, $i] = $(i + 1) / 10
        threads[$3] = 1
    }
    function ratio(a, b) { return b > 0 ? sprintf("%.2fx", a / b) : "-" }
    END {
        print "instructions per operation on QEMU mps2-an386, -icount shift=0 (N-2 blocked threads ahead of the two that run)"
        printf "%7s | %7s %7s %6s | %9s %9s %7s %6s | %9s\n", "threads", "switch", "minimal", "ratio",
               "tick", "own work", "minimal", "ratio", "hand-over"
        n = split("2 8 26", order, " ")
        for (k = 1; k <= n; ++k) {
            t = order[k]
            if (!(t in threads)) continue
            zs = value["zolka", t, "switch"]; ms = value["minimal", t, "switch"]
            zt = value["zolka", t, "tick"]; mt = value["minimal", t, "tick"]
            zown = zt - zs; mown = mt - ms
            printf "%7s | %7.1f %7.1f %6s | %9.1f %9.1f %7.1f %6s | %9.1f\n", t, zs, ms, ratio(zs, ms),
                   zt, zown, mown, ratio(zown, mown), value["zolka", t, "hand-over"]
        }
        print "tick: the handler and the switch it requests; own work: less that switch (minimal: its own tick, a count and a switch request)"
    }'
