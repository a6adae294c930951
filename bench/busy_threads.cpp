// Benchmark program for the simulator's speed: four threads that compute in
// bursts of a millisecond and rest three (two at each of two priorities, so
// the tick switches between all four), and one that wakes every millisecond
// and, once a second of board time, reports how many turns the computing
// threads made in that second (busy_report, one per target: the simulated
// board's back channel, QEMU's UART). Nothing here is checked;
// bench/sim_speed.sh runs it on the simulated board and on QEMU and reports
// board milliseconds simulated per host second, and the turns per host second
// of both.
//
// Every burst runs until SystemTime moves on, so a thread that computes never
// starves the others for good: the kernel's strict priorities would otherwise
// let only the most urgent busy thread (and the ticker) run.
#include <cstdint>

#include "zolka.h"

// Reports the turns the computing threads made in the last second of board time.
void busy_report(uint32_t board_ms, uint32_t turns_in_last_second);

namespace {

constexpr uint32_t kBurstMs = 1;
constexpr uint32_t kRestMs = 3;

uint32_t work[4];
uint32_t turns[4];

template <int N>
void compute()
{
    uint32_t x = N + 1;
    for (;;) {
        const uint32_t start = SystemTime;
        while (SystemTime - start < kBurstMs) {
            x = x * 1664525u + 1013904223u;
            __atomic_store_n(&work[N], x, __ATOMIC_RELAXED);
            turns[N] = turns[N] + 1;
        }
        sleep(kRestMs);
    }
}

void ticker()
{
    constexpr uint32_t kReportMs = 1000;
    uint32_t reported = 0;
    for (;;) {
        sleep(1);
        if (SystemTime % kReportMs == 0) {
            const uint32_t all = turns[0] + turns[1] + turns[2] + turns[3];
            busy_report(SystemTime, all - reported);
            reported = all;
        }
    }
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    ZOLKA_AddThread(&compute<0>, 5, 0, "busy0");
    ZOLKA_AddThread(&compute<1>, 5, 0, "busy1");
    ZOLKA_AddThread(&compute<2>, 6, 0, "busy2");
    ZOLKA_AddThread(&compute<3>, 6, 0, "busy3");
    ZOLKA_AddThread(&ticker, 1, 0, "ticker");
    ZOLKA_Launch_Priority();
    return 0;
}
