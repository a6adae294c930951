#!/usr/bin/env bash
# Instructions per context switch, per semaphore hand-over and per tick of the
# ZOLKA kernel on its Cortex-M4 port, on every kernel build of
# apps/programs.txt (each program with settings of its own), with 2, 8 and 26
# threads (at most what the build accepts), beside the same figures of a
# minimal PendSV switch of our own for the same machine
# (tests/qemu/minimal_switch.S: r4-r11 and EXC_RETURN saved, s16-s31 only with
# floating-point state, the next thread from a bitmap), with the ratio. All run
# on QEMU's mps2-an386 under -icount shift=0. A benchmark, not a test: it
# prints figures and fails only if an image cannot be built or run.
#
# Two tables: the reference build (Paddlelink's) by thread count, then one row
# per build: its name, its switch, its tick and its hand-over, each the largest
# over the thread counts measured, and whether the switch and the hand-over
# stay flat (within one instruction) from the fewest threads to the most.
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

# The programs with a kernel build of their own: no settings= option.
builds=()
while IFS='|' read -r name _folder drivers _description; do
    name="$(tr -d '[:space:]' <<<"$name")"
    [[ -z "$name" || "$name" == \#* || "$drivers" == *settings=* ]] && continue
    builds+=("$name")
done <apps/programs.txt

source scripts/build_steps.sh
configure_preset qemu
build_targets qemu "the switch-cost programs for QEMU" minimal_switch_bench "${builds[@]/#/kernel_bench_}"

run_image() {
    timeout 300 qemu-system-arm -machine mps2-an386 -nographic -serial stdio -monitor none \
        -semihosting-config enable=on,target=native -icount shift=0 \
        -kernel "build/qemu/tests/qemu/$1.elf" | tr -d '\r'
}

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# Four images at a time: each is one QEMU process on one core.
for image in minimal_switch_bench "${builds[@]/#/kernel_bench_}"; do
    while (($(jobs -rp | wc -l) >= 4)); do wait -n; done
    run_image "$image" >"$out/$image.txt" &
done
wait
for image in minimal_switch_bench "${builds[@]/#/kernel_bench_}"; do
    if ! grep -q '^row ' "$out/$image.txt"; then
        echo "$image printed no figures:" >&2
        cat "$out/$image.txt" >&2
        exit 1
    fi
done
grep -h '^calibration' "$out"/*.txt | sort | uniq -c | sed 's/^ */  /'

# Rows: "row <image> <threads> <name> <tenths> ...".
{
    echo "order ${builds[*]}"
    cat "$out/minimal_switch_bench.txt"
    for build in "${builds[@]}"; do cat "$out/kernel_bench_$build.txt"; done
} | awk '
    $1 == "order" { for (i = 2; i <= NF; ++i) order[i - 1] = $i; builds = NF - 1 }
    $1 == "row" {
        for (i = 4; i < NF; i += 2) value[$2, $3, $i] = $(i + 1) / 10
        counts[$2] = counts[$2] " " $3
    }
    function ratio(a, b) { return b > 0 ? sprintf("%.2fx", a / b) : "-" }
    function figure(image, n, name) { return ((image, n, name) in value) ? value[image, n, name] : -1 }
    END {
        reference = order[1]
        print "instructions per operation on QEMU mps2-an386, -icount shift=0 (N-2 blocked threads ahead of the two that run)"
        print ""
        print "the reference build (" reference ") by thread count:"
        printf "%7s | %7s %7s %6s | %9s %9s %7s %6s | %9s\n", "threads", "switch", "minimal", "ratio",
               "tick", "own work", "minimal", "ratio", "hand-over"
        n = split(counts[reference], ns, " ")
        for (k = 1; k <= n; ++k) {
            t = ns[k]
            zs = value[reference, t, "switch"]; ms = value["minimal", t, "switch"]
            zt = value[reference, t, "tick"]; mt = value["minimal", t, "tick"]
            zown = zt - zs; mown = mt - ms
            printf "%7s | %7.1f %7.1f %6s | %9.1f %9.1f %7.1f %6s | %9.1f\n", t, zs, ms, ratio(zs, ms),
                   zt, zown, mown, ratio(zown, mown), value[reference, t, "hand-over"]
        }
        print "tick: the handler and the switch it requests; own work: less that switch (minimal: its own tick, a count and a switch request)"
        print ""
        minimal = value["minimal", 2, "switch"]
        printf "every build (the largest figure over its thread counts; minimal switch %.1f):\n", minimal
        printf "%-11s | %7s %6s | %7s | %9s | %-8s | %s\n", "build", "switch", "ratio", "tick", "hand-over", "threads", "flat in N"
        for (b = 1; b <= builds; ++b) {
            name = order[b]
            n = split(counts[name], ns, " ")
            sw = 0; tk = 0; ho = -1; swlo = 1e9; holo = 1e9
            for (k = 1; k <= n; ++k) {
                s = figure(name, ns[k], "switch"); t = figure(name, ns[k], "tick"); h = figure(name, ns[k], "hand-over")
                if (s > sw) sw = s
                if (s < swlo) swlo = s
                if (t > tk) tk = t
                if (h > ho) ho = h
                if (h >= 0 && h < holo) holo = h
            }
            flat = (sw - swlo <= 1 && (ho < 0 || ho - holo <= 1)) ? "yes" : "no"
            if (n < 2) flat = "-"
            threads = ns[1] (n > 1 ? ".." ns[n] : "")
            printf "%-11s | %7.1f %6s | %7.1f | %9s | %-8s | %s\n", name, sw, ratio(sw, minimal), tk,
                   ho < 0 ? "-" : sprintf("%.1f", ho), threads, flat
        }
        print "hand-over -: semaphores that spin hand nothing over; threads 1: every thread runs in turn, ready or not, so the measuring thread runs alone"
    }'
