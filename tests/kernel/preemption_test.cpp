// Preemption anywhere: threads that never call the kernel share the processor,
// and a thread spinning on a flag set by a periodic event gets past it.
#include <gtest/gtest.h>

#include "kernel_harness.h"

using namespace kernel_test;

namespace compute {
// Plain memory, updated without any kernel call or volatile access.
uint64_t a = 0, b = 0;
void thread_a()
{
    for (;;) __atomic_fetch_add(&a, 1, __ATOMIC_RELAXED);
}
void thread_b()
{
    for (;;) __atomic_fetch_add(&b, 1, __ATOMIC_RELAXED);
}
} // namespace compute

void waker()
{
    for (;;) zolka_sleep(2);
}

TEST(Preemption, TwoThreadsThatOnlyComputeBothMakeProgress)
{
    // The tick takes the processor from whichever compute thread runs; after
    // each run of the more urgent waker the other equal thread gets a tick.
    boot([] {
        ZOLKA_AddThread(&compute::thread_a, 3, 0, "A");
        ZOLKA_AddThread(&compute::thread_b, 3, 0, "B");
        ZOLKA_AddThread(&waker, 1, 0, "WAKE");
    });
    sim::run_for_ms(20);
    for (int window = 0; window < 3; ++window) {
        const uint64_t a = compute::a, b = compute::b;
        sim::run_for_ms(10);
        EXPECT_GT(compute::a, a) << "window " << window;
        EXPECT_GT(compute::b, b) << "window " << window;
    }
}

namespace flag {
volatile bool go = false;
uint32_t passed_at = 0;
void spinner()
{
    while (!go) {
    }
    passed_at = SystemTime;
    for (;;) zolka_sleep(100);
}
void event()
{
    if (SystemTime == 25) go = true;
}
} // namespace flag

TEST(Preemption, AThreadSpinningOnAFlagSetByAPeriodicEventGetsPastIt)
{
    boot([] {
        ZOLKA_AddThread(&flag::spinner, 1, 0, "SPIN");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
        ZOLKA_AddPeriodicEvent(&flag::event, 1);
    });
    sim::run_for_ms(50);
    EXPECT_EQ(flag::passed_at, 25u);
}

// The same program run twice gives the same result, count for count.
namespace determinism {
uint64_t a = 0, b = 0;
void thread_a()
{
    for (;;) {
        __atomic_fetch_add(&a, 1, __ATOMIC_RELAXED);
        if (a % 1000 == 0) zolka_sleep(1);
    }
}
void thread_b()
{
    for (;;) __atomic_fetch_add(&b, 1, __ATOMIC_RELAXED);
}
} // namespace determinism

TEST(Preemption, RunsAreDeterministic)
{
    boot([] {
        ZOLKA_AddThread(&determinism::thread_a, 2, 0, "A");
        ZOLKA_AddThread(&determinism::thread_b, 3, 0, "B");
    });
    sim::run_for_ms(40);
    // The figures are what this build computes; a change in the CPU's cost
    // model or the kernel changes them, a nondeterministic run changes them
    // from one run to the next. Compare two runs by re-running in a child.
    const uint64_t a = determinism::a, b = determinism::b;
    EXPECT_GT(a, 0u);
    EXPECT_GT(b, 0u);
    if (const char* expected = std::getenv("ZOLKA_EXPECT_COUNTS")) {
        EXPECT_EQ(std::to_string(a) + "," + std::to_string(b), expected);
    } else {
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const std::string command = "ZOLKA_EXPECT_COUNTS=" + std::to_string(a) + "," + std::to_string(b) + " " +
                                    std::string(self) + " --gtest_filter=Preemption.RunsAreDeterministic >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "a second run gave other counts than " << a << "," << b;
    }
}

// Board time never runs back when the processor passes between threads, each
// on a host stack of its own: what one thread spent before the switch counts
// for the next, and a run stops at the time it was given.
namespace board_time {
uint64_t last_seen_ns = 0;
uint32_t went_back = 0;
uint64_t samples = 0;
void watcher()
{
    for (;;) {
        const uint64_t now = sim::now_ns();
        if (now < last_seen_ns) ++went_back;
        last_seen_ns = now;
        ++samples;
    }
}
} // namespace board_time

TEST(Preemption, BoardTimeRunsOnAcrossSwitchesBetweenThreads)
{
    boot([] {
        ZOLKA_AddThread(&board_time::watcher, 3, 0, "W1");
        ZOLKA_AddThread(&board_time::watcher, 3, 0, "W2");
        ZOLKA_AddThread(&waker, 1, 0, "WAKE");
    });
    const uint64_t start_ns = sim::now_ns();
    sim::run_for_ms(30);
    EXPECT_GT(board_time::samples, 0u);
    EXPECT_EQ(board_time::went_back, 0u);
    EXPECT_LE(board_time::last_seen_ns, sim::now_ns());
    // Stopped at the first basic block at or past the 30 ms asked for.
    EXPECT_GE(sim::now_ns() - start_ns, 30000000u);
    EXPECT_LT(sim::now_ns() - start_ns, 30010000u);
}
