// What a context switch and a tick of the kernel cost, in instructions, on
// QEMU mps2-an386 with the kernel and Cortex-M4 port the chip images use (the
// reference build's settings). Run under `-icount shift=0` by
// bench/qemu_switch_cost.sh beside minimal_switch_bench.cpp; not a test. How
// the figures are made: bench_measure.h. On the chip add about 12 cycles for
// each exception entry and 12 for each return, and flash wait states at 48 MHz.
//
// For each thread count N (2, 8, 26) the measuring thread runs at the lowest
// priority, a partner thread above it, and N-2 threads blocked for good above
// both, so a scheduler that walked the ring would walk past all of them.
//   switch     a yield (PendSV: save, scheduler, restore), less the cost of
//              the same loop with a plain store in place of the yield
//   hand-over  half of one round trip "signal the partner, wait for it": a
//              semaphore signal, a blocking wait and a switch, as a thread
//              that hands work to another pays it, less the loop's own cost
//   tick       SysTick handler and the switch it requests
// The tick interrupt is off while the first two are measured.
#include <cstdint>

#include "bench_measure.h"
#include "board_mps2.h"
#include "zolka.h"

namespace {

constexpr int32_t kBlockerPriority = 5;
constexpr int32_t kPartnerPriority = 10;
constexpr int32_t kMeasuringPriority = 20;

semaphore_t to_partner;
semaphore_t to_measurer;
semaphore_t never;

void partner_thread(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&to_partner);
        ZOLKA_SignalSemaphore(&to_measurer);
    }
}

void blocked_thread(void)
{
    ZOLKA_WaitSemaphore(&never);
}

void hand_over_round_trip(void)
{
    ZOLKA_SignalSemaphore(&to_partner);
    ZOLKA_WaitSemaphore(&to_measurer);
}

void measuring_thread(void)
{
    bench::require_icount();
    for (const uint32_t n : bench::kThreadCounts) {
        ZOLKA_KillAllOthers();
        ZOLKA_InitSemaphore(&to_partner, 0);
        ZOLKA_InitSemaphore(&to_measurer, 0);
        ZOLKA_InitSemaphore(&never, 0);
        ZOLKA_AddThread__Def_Starvation(partner_thread, kPartnerPriority, "partner");
        for (uint32_t i = 2; i < n; ++i) {
            ZOLKA_AddThread__Def_Starvation(blocked_thread, kBlockerPriority, "blocked");
        }
        StartContextSwitch();  // every new thread runs once and blocks
        if (NumberOfThreads != n) {
            board_print("could not set up the threads\n");
            board_exit(false);
        }
        bench::tick_interrupt(false);
        const uint32_t plain = bench::plain_loop_tenths();
        const uint32_t yield = bench::loop_tenths(&StartContextSwitch);
        const uint32_t round_trip = bench::loop_tenths(&hand_over_round_trip);
        const uint32_t hand_over = round_trip > plain ? (round_trip - plain) / 2 : 0;
        const uint32_t tick = bench::tick_tenths();
        bench::print_row_start("zolka", n);
        bench::print_figure("switch", yield > plain ? yield - plain : 0);
        bench::print_figure("hand-over", hand_over);
        bench::print_figure("tick", tick);
        bench::print_row_end();
    }
    board_exit(true);
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    bench::start_timer();
    board_print("ZOLKA switch and tick cost on QEMU mps2-an386 (Cortex-M4F), -icount shift=0\n");
    ZOLKA_AddThread__Def_Starvation(measuring_thread, kMeasuringPriority, "measure");
    ZOLKA_Launch_Priority();
    board_exit(false);
}
