// Periodic events, the RAM vector table and interrupt events.
#include <gtest/gtest.h>

#include "kernel_harness.h"
#include "virtual_cpu.h"

using namespace kernel_test;

namespace periodic {
std::vector<uint32_t> runs;
// Each run appends the tick count at which the periodic event fired.
void handler() { runs.push_back(uint32_t{SystemTime}); }
sched_err_code_t second = NO_ERROR;
// Waits until tick 100 so that the due ticks have known values. The second add, with period 7, is
// expected to be refused with THREAD_LIMIT_REACHED because the table holds a single periodic
// event.
void adder()
{
    while (SystemTime < 100) zolka_sleep(1);
    ZOLKA_AddPeriodicEvent(&handler, 5);
    second = ZOLKA_AddPeriodicEvent(&handler, 7);
    for (;;) zolka_sleep(1000);
}
} // namespace periodic

TEST(PeriodicEvent, RunsEveryPeriodFromItsFirstDueTickAndTheTableHoldsOne)
{
    boot([] {
        ZOLKA_AddThread(&periodic::adder, 1, 0, "ADD");
        // The idle thread at priority 255 gives the scheduler something to run while the adder
        // sleeps.
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    while (SystemTime < 121) sim::run_for_us(500);
    // The event is added at tick 100 with period 5, so it is first due at 105 and then at 110, 115
    // and 120; the run stops before 125.
    EXPECT_EQ(periodic::runs, (std::vector<uint32_t>{105, 110, 115, 120}));
    EXPECT_EQ(periodic::second, THREAD_LIMIT_REACHED);
}

TEST(VectorTable, IsCopiedIntoRamAndVtorPointsAtTheCopy)
{
    boot_without_launch([] {});
    sim::run_for_ms(20);
    EXPECT_EQ(uint32_t(SCB_VTOR), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(RamVectorTable)));
    // The RAM copy must start on a 256-byte boundary for VTOR to accept its address.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(RamVectorTable) % 256, 0u);
    // The loop starts at 1, so entry 0, which holds the initial stack pointer rather than a
    // handler, is not compared.
    for (uint32_t i = 1; i < kVectorCount; ++i) {
        EXPECT_EQ(RamVectorTable[i], static_cast<uint32_t>(reinterpret_cast<uintptr_t>(interruptVectors[i]))) << i;
    }
}

namespace ranges {
struct Case {
    int32_t irq;
    uint32_t priority;
    sched_err_code_t expected;
};
// IRQ 41 and -1 fall outside the device's lines, and priority 7 is refused as the tick's own
// level. {41, 7} shows that a bad IRQ number is reported ahead of a bad priority. IRQs 0 and 40 at
// priorities 6 and 0 are accepted.
constexpr Case kCases[] = {
    {41, 0, IRQn_INVALID}, {39, 7, HWI_PRIORITY_INVALID}, {41, 7, IRQn_INVALID},
    {-1, 3, IRQn_INVALID}, {0, 6, NO_ERROR},              {40, 0, NO_ERROR},
};
sched_err_code_t results[std::size(kCases)];
void handler() {}
} // namespace ranges

TEST(InterruptEvent, RefusesNumbersOutsideTheDeviceAndPrioritiesOfTheTick)
{
    boot_without_launch([] {
        for (size_t i = 0; i < std::size(ranges::kCases); ++i) {
            ranges::results[i] = ZOLKA_AddAperiodicEvent_Priority(&ranges::handler, ranges::kCases[i].priority,
                                                                   ranges::kCases[i].irq);
        }
    });
    sim::run_for_ms(20);
    for (size_t i = 0; i < std::size(ranges::kCases); ++i) {
        EXPECT_EQ(ranges::results[i], ranges::kCases[i].expected) << "IRQ " << ranges::kCases[i].irq;
    }
    // A refused call changes nothing; an accepted one sets priority and enable.
    EXPECT_EQ(uint32_t(NVIC_IPR_BYTE(39)), 0u);
    EXPECT_FALSE(sim::cpu_irq_enabled(39));
    // Only the top three bits of the priority byte are used, so priority 6 reads back as 6 << 5 =
    // 192.
    EXPECT_EQ(uint32_t(NVIC_IPR_BYTE(0)), 6u << 5);
    EXPECT_TRUE(sim::cpu_irq_enabled(0));
    EXPECT_TRUE(sim::cpu_irq_enabled(40));
}

namespace port5 {
uint32_t handled = 0;
bool inside_tick_when_handled = false;
bool in_tick = false;
uint32_t tick_vector = 0, switch_vector = 0;
uint32_t thread_progress_at_interrupt = 0;
uint32_t thread_progress = 0;
// Clears its own pending bit, which is word 39/32 = 1 and bit 39%32 = 7, so that one raise of the
// line gives exactly one run.
void button() { ++handled; inside_tick_when_handled = in_tick; NVIC_ICPR(39 / 32) = 1u << (39 % 32); }
void tick_event()
{
    if (SystemTime == 30) {
        in_tick = true;
        NVIC_ISPR(39 / 32) = 1u << (39 % 32);  // the port raises its line during the tick
        // The adds of 0 keep the tick busy after the raise, giving the priority-5 handler a chance
        // to preempt before in_tick is cleared. They leave thread_progress unchanged.
        for (int i = 0; i < 8; ++i) __atomic_fetch_add(&thread_progress, 0, __ATOMIC_RELAXED);
        in_tick = false;
    }
}
void worker()
{
    for (;;) __atomic_fetch_add(&thread_progress, 1, __ATOMIC_RELAXED);
}
} // namespace port5

TEST(InterruptEvent, AnInstalledHandlerPreemptsARunningThreadAndTheTick)
{
    boot([] {
        // Saves entries 14 and 15, the switch and tick vectors, to show that installing the
        // handler leaves both alone.
        port5::tick_vector = RamVectorTable[15];
        port5::switch_vector = RamVectorTable[14];
        ZOLKA_AddAperiodicEvent_Priority(&port5::button, 5, PORT5_IRQn);
        ZOLKA_AddThread(&port5::worker, 1, 0, "W");
        ZOLKA_AddPeriodicEvent(&port5::tick_event, 1);
    });
    sim::run_for_ms(20);
    EXPECT_EQ(RamVectorTable[15], port5::tick_vector);
    EXPECT_EQ(RamVectorTable[14], port5::switch_vector);
    // External IRQ n sits at vector 16 + n.
    EXPECT_EQ(RamVectorTable[16 + PORT5_IRQn], static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&port5::button)));
    // From outside, while the thread computes: the handler runs at once.
    const uint32_t before = port5::thread_progress;
    // Raised from the test side while the worker thread is computing.
    sim::cpu_set_pending(16 + PORT5_IRQn, true);
    sim::run_for_us(10);
    EXPECT_EQ(port5::handled, 1u);
    // The count grew after the handler ran, which shows the worker resumed.
    EXPECT_GT(port5::thread_progress, before);
    // From inside the tick: the handler runs before the tick's event returns.
    sim::run_for_ms(20);
    EXPECT_EQ(port5::handled, 2u);
    EXPECT_TRUE(port5::inside_tick_when_handled);
}
