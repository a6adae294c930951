// Threads, the ring, launch, the tick, the priority scheduler and sleep.
#include <gtest/gtest.h>

#include "cpu_core.h"
#include "kernel_harness.h"

using namespace kernel_test;

namespace {

// Every thread gets 0 as its third argument. The ASSERT here returns only from this helper, so a
// refused add lets the caller go on and fail later on its own checks.
void add(const char* name, int priority, void (*entry)() = &spin_forever)
{
    ASSERT_EQ(ZOLKA_AddThread(entry, priority, 0, name), NO_ERROR);
}

} // namespace

TEST(Ring, OrdersByPriorityWithTheLastAddedFirstAmongEquals)
{
    boot_without_launch([] {
        add("A", 5);
        add("B", 3);
        add("C", 5);
    });
    sim::run_for_ms(20);
    // With A, B, C added at 5, 3, 5, the lowest number (B) heads the ring. C, added after A at the
    // same priority, stands before it, and A closes the ring as the head's prev.
    EXPECT_EQ(ring_from_head(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(head->prev->next, head);
    EXPECT_EQ(name_of(head->prev), "A");
}

TEST(Ring, InitialFrameHoldsTheFillerRegistersAndTheEntry)
{
    boot_without_launch([] { add("T", 1); });
    sim::run_for_ms(20);
    const tcb_t& t = threadControlBlocks[0];
    // The initial frame is 16 words and starts at word 240 of slot 0's stack, which is where the
    // saved stack pointer must point.
    ASSERT_EQ(t.sp, &threadStacks[0][240]);
    const uint32_t expected[16] = {0x04040404, 0x05050505, 0x06060606, 0x07070707, 0x08080808, 0x09090909,
                                   0x10101010, 0x11111111, 0,          0x01010101, 0x02020202, 0x03030303,
                                   0x12121212, 0, 0, 0x01000000};
    // Words 13 and 14 are left out of the table because they hold host code addresses, which are
    // compared below after truncating them to 32 bits.
    for (int word : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15}) {
        EXPECT_EQ(static_cast<uint32_t>(t.sp[word]), expected[word]) << "frame word " << word;
    }
    EXPECT_EQ(static_cast<uint32_t>(t.sp[14]), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&spin_forever)));
    // Word 13 holds ZOLKA_ThreadReturned, so an entry function that returns lands there; the
    // ThreadEnd test relies on this.
    EXPECT_EQ(static_cast<uint32_t>(t.sp[13]), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&ZOLKA_ThreadReturned)));
    EXPECT_EQ(t.priority, 1);
    EXPECT_EQ(t.priority_perm, 1);
    EXPECT_EQ(t.alive, 1);
}

TEST(Ring, NamesAreCopiedUpToSixteenBytes)
{
    boot_without_launch([] {
        add("MOVE_BALL_______EXTRA", 1);
        add("IDLE", 2);
    });
    sim::run_for_ms(20);
    // The first 16 characters are kept and the rest dropped, with no terminator inside those 16
    // bytes; a shorter name is padded with zero bytes up to 16.
    EXPECT_EQ(std::string(threadControlBlocks[0].name, 16), "MOVE_BALL_______");
    EXPECT_EQ(std::string(threadControlBlocks[1].name, 16), std::string("IDLE") + std::string(12, '\0'));
}

namespace limit {
// One slot for the killer and 26 for spinners: the 27th add is the one expected to be refused.
sched_err_code_t results[27];
uint32_t count_before_kill = 0, count_after_add = 0;
// The value 99 is no slot index, so it stays visible if the add of N is refused.
uint32_t slot_after_kill = 99;
// The most urgent thread: kills the threads in slots 5 and 2, then adds one,
// which must take slot 2, the lowest free one.
void killer()
{
    // K runs first at priority 1 and sees all 26 threads; two kills bring the count to 24, and
    // adding N brings it to 25.
    count_before_kill = NumberOfThreads;
    ZOLKA_KillThread(threadControlBlocks[5].id);
    ZOLKA_KillThread(threadControlBlocks[2].id);
    if (ZOLKA_AddThread(&spin_forever, 10, 0, "N") == NO_ERROR) {
        // The slot number is N's distance from the start of the block array.
        slot_after_kill = static_cast<uint32_t>(thread_named("N") - threadControlBlocks);
    }
    count_after_add = NumberOfThreads;
    for (;;) zolka_sleep(100);
}
} // namespace limit

TEST(Ring, TwentySeventhThreadIsRefusedAndAKilledSlotIsReusedLowestFirst)
{
    boot([] {
        limit::results[0] = ZOLKA_AddThread(&limit::killer, 1, 0, "K");
        for (int i = 1; i < 27; ++i) limit::results[i] = ZOLKA_AddThread(&spin_forever, 10, 0, "T");
    });
    sim::run_for_ms(20);
    for (int i = 0; i < 26; ++i) EXPECT_EQ(limit::results[i], NO_ERROR) << i;
    EXPECT_EQ(limit::results[26], THREAD_LIMIT_REACHED);
    EXPECT_EQ(limit::count_before_kill, 26u);
    EXPECT_EQ(limit::slot_after_kill, 2u);
    EXPECT_EQ(limit::count_after_add, 25u);
}

TEST(Launch, WithNoThreadReturnsToMain)
{
    boot([] {});
    sim::run_for_ms(20);
    EXPECT_TRUE(sim::main_returned());
    // With no thread added, launch returns NO_THREADS_SCHEDULED and main returns instead of
    // starting the tick.
    EXPECT_EQ(launch_result, NO_THREADS_SCHEDULED);
}

TEST(Launch, StartsTheTickAtOneMillisecondFromTheClock)
{
    boot([] { add("IDLE", 255); });
    sim::run_for_ms(30);
    EXPECT_EQ(ClockSys_GetSysFreq(), 48000000u);
    // At 48 MHz a 1 ms tick is 48000 cycles, and the SysTick period is LOAD + 1, so the reload is
    // 47999.
    EXPECT_EQ(uint32_t(SYSTICK_LOAD), 47999u);
    EXPECT_EQ(uint32_t(SCB_SHPR_BYTE(kExceptionSysTick)), 0xE0u);
    EXPECT_EQ(uint32_t(SCB_SHPR_BYTE(kExceptionPendSv)), 0xE0u);
    const uint32_t before = SystemTime;
    sim::run_for_ms(100);
    // One tick per millisecond: 100 ms of board time adds exactly 100 to SystemTime.
    EXPECT_EQ(SystemTime - before, 100u);
}

// Which thread was interrupted by each tick: the periodic event runs inside
// the tick, before the switch.
namespace trace {
std::string ran[64];
uint32_t count = 0;
void record()
{
    // This runs inside the tick, before the switch, so it names the thread that the tick
    // interrupted. Writes stop at 64 entries.
    if (count < 64) ran[count++] = name_of(CurrentlyRunningThread);
}
// Works through one whole tick, then sleeps 5.
void urgent()
{
    for (;;) {
        const uint32_t start = SystemTime;
        // volatile_read makes each pass reload SystemTime, so U spins until the next tick edge and
        // holds the processor for one whole tick.
        while (volatile_read(SystemTime) == start) {
        }
        zolka_sleep(5);
    }
}
} // namespace trace

TEST(PriorityScheduler, EqualPriorityRuleAndPreemptionByAWakingThread)
{
    boot([] {
        add("X", 4);
        add("Y", 4);
        add("IDLE", 255);
        ZOLKA_AddPeriodicEvent(&trace::record, 1);
    });
    sim::run_for_ms(1);  // bring-up takes a moment: start counting from launch
    while (SystemTime < 1) sim::run_for_us(100);
    sim::run_for_ms(6);
    // Launch starts the head (Y, added last); from then on X wins every switch.
    ASSERT_GE(trace::count, 6u);
    const std::string expected[] = {"Y", "X", "X", "X", "X", "X"};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(trace::ran[i], expected[i]) << "tick " << i + 1;
}

TEST(PriorityScheduler, AfterAMoreUrgentThreadTheSecondEqualRunsOneTick)
{
    boot([] {
        add("X", 4);
        add("Y", 4);
        // At priority 2, U is more urgent than X and Y, and it sleeps 5 ticks after each tick it
        // spends working.
        add("U", 2, &trace::urgent);
        ZOLKA_AddPeriodicEvent(&trace::record, 1);
    });
    while (SystemTime < 13) sim::run_for_us(500);
    // U runs a tick and sleeps 5; each time it wakes it preempts both, and
    // after it Y runs once, then X at every switch.
    const std::string expected[] = {"U", "Y", "X", "X", "X", "X", "U", "Y", "X", "X", "X", "X"};
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(trace::ran[i], expected[i]) << "tick " << i + 1;
}

namespace sleeping {
uint32_t asked_at = 0, woke_at = 0, short_asked = 0, short_woke = 0;
uint32_t idle_ticks_while_busy = 0;
void sleeper()
{
    // Wait for a tick edge, then sleep 10 from just after it.
    const uint32_t t0 = SystemTime;
    // Waiting for a tick edge starts each sleep just after a tick. This pins the expected wake
    // ticks: 1 ms wakes at the next tick and 10 ms wakes 10 ticks later.
    while (volatile_read(SystemTime) == t0) {
    }
    short_asked = SystemTime;
    zolka_sleep(1);
    short_woke = SystemTime;
    asked_at = SystemTime;
    zolka_sleep(10);
    woke_at = SystemTime;
    for (;;) zolka_sleep(1000);
}
} // namespace sleeping

TEST(Sleep, WakesAtTheTickThatReachesItsWakeTime)
{
    boot([] {
        add("S", 1, &sleeping::sleeper);
        add("IDLE", 255);
    });
    sim::run_for_ms(60);
    EXPECT_EQ(sleeping::short_woke, sleeping::short_asked + 1);
    EXPECT_EQ(sleeping::woke_at, sleeping::asked_at + 10);
}

namespace idle {
uint32_t idle_runs = 0;
uint32_t worker_runs = 0;
void worker()
{
    for (;;) {
        ++worker_runs;
        zolka_sleep(2);
    }
}
uint32_t idle_runs_while_worker_awake = 0;
// Counts its runs, and those in which the worker (slot 0) was not asleep.
void idle_thread()
{
    for (;;) {
        __atomic_fetch_add(&idle_runs, 1, __ATOMIC_RELAXED);
        // W was added first and so holds slot 0. Its asleep flag is read through volatile_read
        // because the kernel changes it from the tick.
        if (!volatile_read(threadControlBlocks[0].asleep)) {
            __atomic_fetch_add(&idle_runs_while_worker_awake, 1, __ATOMIC_RELAXED);
        }
    }
}
} // namespace idle

TEST(PriorityScheduler, IdleRunsOnlyWhileEveryMoreUrgentThreadSleeps)
{
    boot([] {
        add("W", 3, &idle::worker);
        add("IDLE", 255, &idle::idle_thread);
        ZOLKA_AddPeriodicEvent(&trace::record, 1);
    });
    while (SystemTime < 20) sim::run_for_us(500);
    EXPECT_GT(idle::idle_runs, 0u);
    EXPECT_EQ(idle::idle_runs_while_worker_awake, 0u);
    // W sleeps 2 ms between runs, so 20 ms of board time allow about ten runs; at least nine are
    // required.
    EXPECT_GE(idle::worker_runs, 9u);
    for (uint32_t i = 0; i < 20; ++i) EXPECT_TRUE(trace::ran[i] == "W" || trace::ran[i] == "IDLE");
}

namespace nesting {
// The value 9 is neither mask state, so a read that never happened cannot pass as 0 or 1.
uint32_t after_inner = 9, after_outer = 9;
void body()
{
    const int32_t outer = StartCriticalSection();
    const int32_t inner = StartCriticalSection();
    EndCriticalSection(inner);
    // Ending the inner section restores the state that the inner Start returned, which was already
    // masked, so PRIMASK stays 1 until the outer section ends.
    after_inner = cpu_get_primask();
    EndCriticalSection(outer);
    after_outer = cpu_get_primask();
    for (;;) zolka_sleep(100);
}
} // namespace nesting

TEST(CriticalSection, NestedSectionsKeepInterruptsMaskedUntilTheOuterEnds)
{
    boot([] {
        add("N", 1, &nesting::body);
        add("IDLE", 255);
    });
    sim::run_for_ms(30);
    EXPECT_EQ(nesting::after_inner, 1u);
    EXPECT_EQ(nesting::after_outer, 0u);
}

namespace returning {
uint32_t idle_count = 0;
// The entry returns at once into ZOLKA_ThreadReturned from its initial frame, which must end the
// thread.
void returns() {}
void idle_thread()
{
    for (;;) __atomic_fetch_add(&idle_count, 1, __ATOMIC_RELAXED);
}
} // namespace returning

TEST(ThreadEnd, AThreadWhoseEntryReturnsEndsItselfAndFreesItsSlot)
{
    boot([] {
        add("R", 1, &returning::returns);
        add("IDLE", 255, &returning::idle_thread);
    });
    sim::run_for_ms(30);
    // Only IDLE is left alive, and slot 0 is marked free.
    EXPECT_EQ(NumberOfThreads, 1u);
    EXPECT_EQ(threadControlBlocks[0].alive, 0);
    const uint32_t before = returning::idle_count;
    sim::run_for_ms(5);
    // IDLE keeps counting, which shows that the processor went on after R ended.
    EXPECT_GT(returning::idle_count, before);
}
