// What a context switch and a tick of the kernel cost, in instructions, on
// QEMU mps2-an386 with the kernel and Cortex-M4 port the chip images use. One
// program for every kernel build: it is compiled once per build with that
// build's settings folder (ZOLKA_BENCH_BUILD names it). Run under
// `-icount shift=0` by bench/qemu_switch_cost.sh beside
// minimal_switch_bench.cpp; not a test. How the figures are made:
// bench_measure.h. On the chip add about 12 cycles for each exception entry
// and 12 for each return, and flash wait states at 48 MHz.
//
// For each thread count N (2, 8 and 26, each at most what the build accepts)
// the measuring thread runs at the lowest priority, a partner thread above it,
// and N-2 threads blocked for good above both, so a scheduler that walked the
// ring would walk past all of them. Without priorities they follow the
// measuring thread in the ring in that order.
//   switch     a yield (PendSV: save, scheduler, restore), less the cost of
//              the same loop with a plain store in place of the yield
//   hand-over  half of one round trip "signal the partner, wait for it": a
//              semaphore signal, a blocking wait and a switch, as a thread
//              that hands work to another pays it, less the loop's own cost
//   tick       SysTick handler and the switch it requests
// The tick interrupt is off while the first two are measured.
//
// Under the rule that runs every thread in turn, ready or not, and its
// semaphores that spin, a yield always moves to another thread and a wait
// never hands over: that build runs its measuring thread alone (N = 1) and
// has no hand-over figure.
#include <cstdint>

#include "bench_measure.h"
#include "board_mps2.h"
#include "zolka.h"

namespace {

using namespace zolka_rules;

constexpr bool kEveryThreadInTurn = zolka::kBuild.scheduler == Scheduler::RoundRobinAll;
constexpr bool kHandsOver = zolka::kBuild.semaphores == Semaphores::Blocking;
constexpr bool kRoundRobin = zolka::kBuild.priorities == Priorities::None;

// Ranks in the reference numbering (lower more urgent), turned into the build's.
constexpr int32_t kBlockerRank = 5;
constexpr int32_t kPartnerRank = 10;
constexpr int32_t kMeasuringRank = 20;

semaphore_t to_partner;
semaphore_t to_measurer;
semaphore_t never;

void add(void (*entry)(void), int32_t rank, const char* name)
{
    if constexpr (kRoundRobin) {
        ZOLKA_AddThread(entry);
    } else {
        const int32_t priority = zolka::kBuild.priorities == Priorities::HigherIsMoreUrgent ? 100 - rank : rank;
        ZOLKA_AddThread(entry, priority, name);
    }
}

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

void measure(uint32_t n)
{
    ZOLKA_KillAllOthers();
    ZOLKA_InitSemaphore(&to_partner, 0);
    ZOLKA_InitSemaphore(&to_measurer, 0);
    ZOLKA_InitSemaphore(&never, 0);
    if (n >= 2) add(partner_thread, kPartnerRank, "partner");
    for (uint32_t i = 2; i < n; ++i) add(blocked_thread, kBlockerRank, "blocked");
    StartContextSwitch();  // every new thread runs once and blocks
    if (NumberOfThreads != n) {
        board_print("could not set up the threads\n");
        board_exit(false);
    }
    bench::tick_interrupt(false);
    const uint32_t plain = bench::plain_loop_tenths();
    const uint32_t yield = bench::loop_tenths(&StartContextSwitch);
    const bool hands_over = kHandsOver && n >= 2;
    const uint32_t round_trip = hands_over ? bench::loop_tenths(&hand_over_round_trip) : 0;
    const uint32_t tick = bench::tick_tenths();
    bench::print_row_start(ZOLKA_BENCH_BUILD, n);
    bench::print_figure("switch", yield > plain ? yield - plain : 0);
    if (hands_over) bench::print_figure("hand-over", round_trip > plain ? (round_trip - plain) / 2 : 0);
    bench::print_figure("tick", tick);
    bench::print_row_end();
}

void measuring_thread(void)
{
    bench::require_icount();
    if constexpr (kEveryThreadInTurn) {
        measure(1);
    } else {
        uint32_t last = 0;
        for (const uint32_t wanted : bench::kThreadCounts) {
            const uint32_t n = wanted < zolka::kMaxLiveThreads ? wanted : zolka::kMaxLiveThreads;
            if (n != last) measure(n);
            last = n;
        }
    }
    board_exit(true);
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    bench::start_timer();
    board_print("ZOLKA switch and tick cost on QEMU mps2-an386 (Cortex-M4F), -icount shift=0: " ZOLKA_BENCH_BUILD
                "\n");
    add(measuring_thread, kMeasuringRank, "measure");
    ZOLKA_Launch_Priority();
    board_exit(false);
}
