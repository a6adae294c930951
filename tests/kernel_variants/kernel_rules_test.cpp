// The kernel rules that differ between the programs' builds, each checked on
// the builds that have it. This source is compiled once per listed program
// (ZOLKA_TEST_BUILD names it); each table below is keyed by rule values, and a
// test that only some rules have exists only in those builds. What each
// program's build must be is program_kernels.h, checked first.
#include <gtest/gtest.h>

#include <string_view>

#include "../build_test.h"
#include "../kernel/kernel_harness.h"
#include "driverlib.h"
#include "kernel_internal.h"
#include "program_kernels.h"
#include "virtual_cpu.h"

using namespace kernel_test;
using namespace zolka_rules;

namespace {

static_assert(program_kernels::listed(ZOLKA_TEST_BUILD),
              "every listed program with a kernel of its own has a row in program_kernels.h");
constexpr program_kernels::Program kProgram = *program_kernels::find(ZOLKA_TEST_BUILD);
constexpr zolka_rules::Kernel kRules = zolka::kBuild;
constexpr bool kRoundRobin = kRules.priorities == Priorities::None;
constexpr bool kLargerIsUrgent = kRules.priorities == Priorities::HigherIsMoreUrgent;
// The least urgent priority, the one the builds' idle threads use.
constexpr int kIdle = kLargerIsUrgent ? 1 : 255;

void add(void (*entry)(), int priority, const char* name)
{
    if constexpr (kRoundRobin) {
        bool was_alive[zolka::kThreadSlots];
        for (uint32_t i = 0; i < zolka::kThreadSlots; ++i) was_alive[i] = threadControlBlocks[i].alive != 0;
        ASSERT_EQ(ZOLKA_AddThread(entry), NO_ERROR);
        // The name, for the test's own reading, goes to the slot the thread took.
        for (uint32_t i = 0; i < zolka::kThreadSlots; ++i) {
            if (!was_alive[i] && threadControlBlocks[i].alive) std::strncpy(threadControlBlocks[i].name, name, 16);
        }
    } else {
        ASSERT_EQ(ZOLKA_AddThread(entry, priority, name), NO_ERROR);
    }
}

// Ranks 1 (most urgent) to 5 in the build's numbering.
int rank(int r) { return kLargerIsUrgent ? 10 - r : r; }

// Waits ms milliseconds: asleep where the build's threads sleep, else
// spinning through the turns the tick gives this thread.
void wait_ms(uint32_t ms)
{
    if constexpr (kRules.sleep != Sleep::None) {
        zolka_sleep(ms);
    } else {
        const uint32_t until = SystemTime + ms;
        while (static_cast<int32_t>(SystemTime - until) < 0) {
        }
    }
}

void launch_build()
{
    if constexpr (kProgram.launch == program_kernels::LaunchCall::LaunchPriority) {
        ZOLKA_Launch_Priority();
    } else {
        ZOLKA_Launch();
    }
}

void boot_and_launch(void (*set_up)())
{
    static void (*chosen)() = nullptr;
    chosen = set_up;
    kernel_test::launch = false;
    boot([] {
        chosen();
        launch_build();
    });
}

// Runs until the tick has made SystemTime reach `tick`, then half a
// millisecond more, and names the thread running there.
std::string running_after_tick(uint32_t tick)
{
    while (SystemTime < tick) sim::run_for_us(20);
    sim::run_for_us(500);
    return name_of(CurrentlyRunningThread);
}

std::vector<std::string> split(std::string_view names)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < names.size()) {
        const size_t end = names.find(' ', start);
        out.emplace_back(names.substr(start, end - start));
        start = end == std::string_view::npos ? names.size() : end + 1;
    }
    return out;
}

} // namespace

TEST(KernelRules, SettingsAreTheProgramsOwn)
{
    const zolka_rules::Kernel& want = kProgram.kernel;
    EXPECT_EQ(kRules.thread_slots, want.thread_slots);
    EXPECT_EQ(kRules.max_live_threads, want.max_live_threads);
    EXPECT_EQ(kRules.stack_words, want.stack_words);
    EXPECT_EQ(kRules.periodic_events, want.periodic_events);
    EXPECT_EQ(kRules.tick_priority, want.tick_priority);
    EXPECT_EQ(kRules.switch_priority, want.switch_priority);
    EXPECT_EQ(kRules.tick_reload, want.tick_reload);
    EXPECT_EQ(kRules.vector_table, want.vector_table);
    EXPECT_EQ(kRules.priorities, want.priorities);
    EXPECT_EQ(kRules.scheduler, want.scheduler);
    EXPECT_EQ(kRules.ring_insert, want.ring_insert);
    EXPECT_EQ(kRules.launch, want.launch);
    EXPECT_EQ(kRules.sleep, want.sleep);
    EXPECT_EQ(kRules.kill_takes_victim_off_its_semaphore, want.kill_takes_victim_off_its_semaphore);
    EXPECT_EQ(kRules.semaphores, want.semaphores);
    EXPECT_EQ(kRules.fifo, want.fifo);
    EXPECT_EQ(kRules.floating_point_shared_by_all_threads, want.floating_point_shared_by_all_threads);
    EXPECT_EQ(kRules.idle_yields, want.idle_yields);
    EXPECT_EQ(kRules.interrupt_events.lowest_irq, want.interrupt_events.lowest_irq);
    EXPECT_EQ(kRules.interrupt_events.highest_irq, want.interrupt_events.highest_irq);
    EXPECT_EQ(kRules.interrupt_events.highest_priority, want.interrupt_events.highest_priority);
    EXPECT_EQ(kRules.interrupt_events.bad_irq_result, want.interrupt_events.bad_irq_result);
    EXPECT_EQ(kRules.interrupt_events.bad_priority_result, want.interrupt_events.bad_priority_result);
}

// X and then Y, equal and always ready, with an idle thread: which runs after
// each of the first ten ticks.
TEST(KernelRules, WhichOfTwoEqualReadyThreadsRuns)
{
    boot_and_launch([] {
        add(&spin_forever, 4, "X");
        add(&spin_forever, 4, "Y");
        add(&spin_forever, kIdle, "I");
    });
    struct Row {
        Scheduler scheduler;
        RingInsert ring_insert;
        std::string_view ran;
    };
    constexpr Row kRows[] = {
        {Scheduler::HeadSecondOfEquals, RingInsert::BeforeEquals, "X X X X X X X X X X"},  // the second ready one in ring order (Y, X) keeps winning
        {Scheduler::FirstReadyFromHead, RingInsert::AfterHeadEquals, "X X X X X X X X X X"},  // the first in ring order (X, Y) keeps winning
        {Scheduler::LowestAfterRunning, RingInsert::BeforeEquals, "Y X Y X Y X Y X Y X"},  // rotation after the running thread
        {Scheduler::HeadWithRotation, RingInsert::BeforeEquals, "X Y X Y X Y X Y X Y"},
        {Scheduler::LastLowestInCircuit, RingInsert::BeforeEquals, "X X X X X X X X X X"},  // the running thread keeps the processor
        {Scheduler::FromMostUrgent, RingInsert::BeforeEquals, "X Y X Y X Y X Y X Y"},
        {Scheduler::NextThenMoreUrgent, RingInsert::BeforeEquals, "X Y X Y X Y X Y X Y"},
        {Scheduler::FirstReadyFromHead, RingInsert::FrontOfEqualMax, "Y Y Y Y Y Y Y Y Y Y"},  // first in ring order (Y in front of its equal X)
        {Scheduler::RoundRobinReady, RingInsert::Append, "Y I X Y I X Y I X Y"},  // round robin in the order added
        {Scheduler::RoundRobinAll, RingInsert::Append, "Y I X Y I X Y I X Y"},
    };
    std::string_view expected;
    for (const Row& row : kRows) {
        if (row.scheduler == kRules.scheduler && row.ring_insert == kRules.ring_insert) expected = row.ran;
    }
    ASSERT_FALSE(expected.empty()) << "no row for this build's scheduler and ring insertion";
    std::vector<std::string> ran;
    for (uint32_t tick = 1; tick <= 10; ++tick) ran.push_back(running_after_tick(tick));
    EXPECT_EQ(ran, split(expected));
}

// A more urgent thread that never sleeps keeps the processor from the first switch on.
BUILD_TEST(!kRoundRobin, KernelRules, TheMoreUrgentThreadRuns)
{
    boot_and_launch([] {
        add(&spin_forever, kLargerIsUrgent ? 5 : 10, "LOW");
        add(&spin_forever, kLargerIsUrgent ? 10 : 5, "HIGH");
        add(&spin_forever, kIdle, "I");
    });
    for (uint32_t tick = 1; tick <= 5; ++tick) EXPECT_EQ(running_after_tick(tick), "HIGH") << "tick " << tick;
}

namespace launch_rule {
std::string first;
void record_first(const char* name)
{
    if (first.empty()) first = name;
    for (;;) {
    }
}
void a() { record_first("A"); }
void b() { record_first("B"); }
void c() { record_first("C"); }
} // namespace launch_rule

// ZOLKA_Launch itself, whichever launch the program's main calls: A (slot 0)
// is the least urgent, B and C are equal and more urgent; the thread that
// runs first is the one the build's launch rule names.
BUILD_TEST(kRules.launch != Launch::SchedulerChoice, KernelRules, LaunchStartsTheThreadItsRuleNames)
{
    static std::string head_at_launch;
    kernel_test::launch = false;
    boot([] {
        add(&launch_rule::a, kLargerIsUrgent ? 2 : 9, "A");
        add(&launch_rule::b, kLargerIsUrgent ? 8 : 3, "B");
        add(&launch_rule::c, kLargerIsUrgent ? 8 : 3, "C");
        head_at_launch = name_of(head);
        ZOLKA_Launch();
    });
    sim::run_for_us(500);   // less than a tick: no switch yet
    struct Row {
        Launch rule;
        std::string expected;
    };
    const Row kRows[] = {
        {Launch::Slot0, "A"},
        {Launch::Head, head_at_launch},
        // The first of the most urgent met walking the ring on from slot 0: C, the
        // later of the two equals, stands before B in the ring.
        {Launch::MostUrgentFromSlot0, "C"},
    };
    for (const Row& row : kRows) {
        if (row.rule == kRules.launch) {
            EXPECT_EQ(launch_rule::first, row.expected);
        }
    }
    if (!kRoundRobin && kRules.launch == Launch::Head) {
        EXPECT_NE(head_at_launch, "A");
    }
}

namespace sleeping {
// Volatile: these are written just before a thread spins for ever, where the
// compiler could otherwise drop a store that no later code of the thread reads.
volatile uint32_t asked = 0, woke = 0, zero_asked = 0, zero_woke = UINT32_MAX;
void sleeper()
{
    const uint32_t t0 = SystemTime;
    while (SystemTime == t0) {
    }
    asked = SystemTime;
    zolka_sleep(5);
    woke = SystemTime;
    zero_asked = SystemTime;
    zolka_sleep(0);
    zero_woke = SystemTime;
    for (;;) {
    }
}
} // namespace sleeping

BUILD_TEST(kRules.sleep != Sleep::None, KernelRules, SleepWakesAtTheBuildsTick)
{
    boot_and_launch([] {
        add(&sleeping::sleeper, kLargerIsUrgent ? 10 : 1, "S");
        add(&spin_forever, kIdle, "I");
    });
    sim::run_for_ms(80);
    EXPECT_EQ(sleeping::woke - sleeping::asked, 5u);   // the fifth tick after the call, in every build
    if constexpr (kRules.sleep == Sleep::AtEqualTime) {
        EXPECT_EQ(sleeping::zero_woke, UINT32_MAX) << "0 ms waits until SystemTime wraps";
    } else {
        EXPECT_EQ(sleeping::zero_woke, sleeping::zero_asked + 1) << "0 ms wakes at the next tick";
    }
}

namespace limit {
uint32_t accepted = 0;
sched_err_code_t refused = NO_ERROR;
} // namespace limit

TEST(KernelRules, ThreadLimit)
{
    boot_without_launch([] {
        for (;;) {
            const sched_err_code_t r = kRoundRobin ? ZOLKA_AddThread(&spin_forever)
                                                   : ZOLKA_AddThread(&spin_forever, 3, "T");
            if (r != NO_ERROR || limit::accepted > 40) {
                limit::refused = r;
                break;
            }
            ++limit::accepted;
        }
    });
    sim::run_for_ms(20);
    EXPECT_EQ(limit::accepted, kRules.max_live_threads);
    EXPECT_EQ(limit::refused, THREAD_LIMIT_REACHED);
}

namespace kill_all {
int32_t first = 99, second = 99;
std::vector<std::string> left;
uint32_t count = 0;
void killer()
{
    zolka_sleep(2);
    using program_kernels::KillAllCall;
    if constexpr (kProgram.kill_all == KillAllCall::KillAllOtherThreads) {
        first = ZOLKA_KillAllOtherThreads();
        second = ZOLKA_KillAllOtherThreads();
    } else if constexpr (kProgram.kill_all == KillAllCall::KillAllThreads) {
        first = ZOLKA_KillAllThreads();
        second = ZOLKA_KillAllThreads();
    } else if constexpr (kProgram.kill_all == KillAllCall::KillAll) {
        first = ZOLKA_KillAll();
        second = ZOLKA_KillAll();
    } else if constexpr (kProgram.kill_all == KillAllCall::KillAllById) {
        KillAll(GetThreadId());
        first = second = 0;
    } else {
        ZOLKA_KillAllOthers();
        first = second = 0;
    }
    count = NumberOfThreads;
    left = ring_from_head();
    for (;;) zolka_sleep(100);
}
} // namespace kill_all

BUILD_TEST(kProgram.kill_all != program_kernels::KillAllCall::None, KernelRules, KillAllResultsAndWhatIsLeftAlive)
{
    boot_and_launch([] {
        add(&spin_forever, kLargerIsUrgent ? 3 : 7, "A");
        add(&kill_all::killer, kLargerIsUrgent ? 9 : 2, "K");
        add(&spin_forever, kLargerIsUrgent ? 3 : 7, "B");
        add(&spin_forever, kIdle, "IDLE");
    });
    sim::run_for_ms(40);
    using program_kernels::KillAllCall;
    struct Row {
        KillAllCall call;
        std::string_view results_and_left;
    };
    constexpr Row kRows[] = {
        {KillAllCall::KillAllOthers, "0 0 K"},
        {KillAllCall::KillAllOtherThreads, "0 -10 K"},
        {KillAllCall::KillAllThreads, "0 -5 K"},
        {KillAllCall::KillAll, "0 -5 K"},
        {KillAllCall::KillAllById, "0 0 K IDLE"},   // the priority-1 idle thread survives
    };
    std::string_view expected;
    for (const Row& row : kRows) {
        if (row.call == kProgram.kill_all) expected = row.results_and_left;
    }
    std::string got = std::to_string(kill_all::first) + " " + std::to_string(kill_all::second);
    for (const std::string& name : kill_all::left) got += " " + name;
    EXPECT_EQ(got, expected);
    EXPECT_EQ(kill_all::count, kill_all::left.size());
    EXPECT_EQ(name_of(head), "K");
}

namespace irq {
struct Case {
    int32_t irq;
    uint32_t priority;
};
constexpr Case kCases[] = {{0, 0}, {1, 0}, {39, 6}, {40, 0}, {41, 0}, {39, 7}, {41, 7}, {-1, 0}};
int32_t results[std::size(kCases)];
void handler() {}
} // namespace irq

TEST(KernelRules, InterruptEventRangesAndRefusals)
{
    // Keyed by the range: lowest and highest interrupt, highest priority, and the two refusals.
    struct Row {
        InterruptEventRange range;
        std::string_view results;
    };
    constexpr Row kRows[] = {
        {{0, 40, 6, -6, -7}, "0 0 0 0 -6 -7 -6 -6"},
        {{1, 39, 6, -6, -7}, "-6 0 0 -6 -6 -7 -6 -6"},
        {{1, 39, 6, -1, -2}, "-1 0 0 -1 -1 -2 -1 -1"},
    };
    std::string_view expected;
    for (const Row& row : kRows) {
        const InterruptEventRange& r = kRules.interrupt_events;
        if (row.range.lowest_irq == r.lowest_irq && row.range.highest_irq == r.highest_irq &&
            row.range.highest_priority == r.highest_priority && row.range.bad_irq_result == r.bad_irq_result &&
            row.range.bad_priority_result == r.bad_priority_result) {
            expected = row.results;
        }
    }
    ASSERT_FALSE(expected.empty()) << "no row for this build's interrupt event range";
    boot_without_launch([] {
        for (size_t i = 0; i < std::size(irq::kCases); ++i) {
            const auto& c = irq::kCases[i];
            irq::results[i] = kProgram.events == program_kernels::EventCall::AperiodicPriority
                                  ? ZOLKA_AddAperiodicEvent_Priority(&irq::handler, c.priority, c.irq)
                                  : ZOLKA_AddAPeriodicEvent(&irq::handler, c.priority, c.irq);
        }
    });
    sim::run_for_ms(20);
    std::string got;
    for (int32_t r : irq::results) got += (got.empty() ? "" : " ") + std::to_string(r);
    EXPECT_EQ(got, expected);
}

namespace startup {
volatile bool launched = false;
void thread() {
    launched = true;
    for (;;) {
    }
}
} // namespace startup

TEST(KernelRules, TickVectorTableAndFloatingPointSetUp)
{
    boot_and_launch([] { add(&startup::thread, 3, "T"); });
    sim::run_for_ms(30);
    ASSERT_TRUE(startup::launched);
    EXPECT_EQ(uint32_t(SYSTICK_LOAD), 47999u);
    EXPECT_EQ(SCB_SHPR_BYTE(kExceptionSysTick) >> 5, kRules.tick_priority);
    EXPECT_EQ(SCB_SHPR_BYTE(kExceptionPendSv) >> 5, kRules.switch_priority);
    const bool ram_table = uint32_t(SCB_VTOR) == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(RamVectorTable));
    EXPECT_EQ(ram_table, kRules.vector_table != VectorTable::None);
    const bool stacking = (uint32_t(FPU_FPCCR) & 0xC0000000u) != 0;
    EXPECT_EQ(stacking, !kRules.floating_point_shared_by_all_threads);
}

// The tick's reload at another clock: MCLK halved to 24 MHz before launch. A
// reload derived from the clock follows it (1 ms is 24000 cycles); a fixed one
// stays at 48000 cycles.
TEST(KernelRules, TickReloadAtAnotherClock)
{
    boot_and_launch([] {
        CS_initClockSignal(CS_MCLK, CS_HFXTCLK_SELECT, CS_CLOCK_DIVIDER_2);
        add(&startup::thread, 3, "T");
    });
    sim::run_for_ms(30);
    ASSERT_TRUE(startup::launched);
    ASSERT_EQ(CS_getMCLK(), 24000000u);
    struct Row {
        TickReload rule;
        uint32_t load;
    };
    constexpr Row kRows[] = {{TickReload::FromClock, 23999u}, {TickReload::Fixed48000, 47999u}};
    for (const Row& row : kRows) {
        if (row.rule == kRules.tick_reload) {
            EXPECT_EQ(uint32_t(SYSTICK_LOAD), row.load);
        }
    }
}

namespace blocked_kill {
semaphore_t s;
int32_t count_after_kill = 99;
void waiter()
{
    ZOLKA_WaitSemaphore(&s);
    for (;;) zolka_sleep(100);
}
void killer()
{
    zolka_sleep(2);
    ZOLKA_KillThread(thread_named("W")->id);
    count_after_kill = s;
    for (;;) zolka_sleep(100);
}
} // namespace blocked_kill

BUILD_TEST(kProgram.kill_all != program_kernels::KillAllCall::None, KernelRules, KillingABlockedThreadAndItsSemaphore)
{
    boot_and_launch([] {
        ZOLKA_InitSemaphore(&blocked_kill::s, 0);
        add(&blocked_kill::waiter, kLargerIsUrgent ? 9 : 1, "W");
        add(&blocked_kill::killer, kLargerIsUrgent ? 8 : 2, "K");
        add(&spin_forever, kIdle, "IDLE");
    });
    sim::run_for_ms(30);
    // A kill that takes the victim off its semaphore gives its unit back; otherwise it stays counted.
    EXPECT_EQ(blocked_kill::count_after_kill, kRules.kill_takes_victim_off_its_semaphore ? 0 : -1);
}

namespace fifo {
std::vector<uint32_t> read_back;
uint32_t lost = 0;
int32_t init_results[3];
void body()
{
    init_results[0] = ZOLKA_InitFIFO(4);
    for (uint32_t w = 1; w <= 17; ++w) writeFIFO(0, w);
    lost = FIFOs[0].LostData;
    const uint32_t queued = kRules.fifo == Fifo::KeepSixteen ? 16 : 15;
    for (uint32_t i = 0; i < queued; ++i) read_back.push_back(readFIFO(0));
    init_results[1] = ZOLKA_InitFIFO(2);
    init_results[2] = static_cast<int32_t>(FIFOs[0].LostData);
    ZOLKA_InitFIFO(0);
    for (;;) zolka_sleep(100);
}
} // namespace fifo

// The FIFO tests run on the round-robin builds that sleep (their threads take turns in the order added).
constexpr bool kFifoBuild = kRoundRobin && kRules.sleep != Sleep::None;

BUILD_TEST(kFifoBuild, KernelRules, FifoKeepsTheNewestWords)
{
    boot_and_launch([] {
        ZOLKA_InitFIFO(0);
        add(&fifo::body, 0, "F");
        add(&spin_forever, 0, "I");
    });
    sim::run_for_ms(30);
    const bool sixteen = kRules.fifo == Fifo::KeepSixteen;
    std::vector<uint32_t> expected;
    for (uint32_t w = sixteen ? 2 : 3; w <= 17; ++w) expected.push_back(w);
    EXPECT_EQ(fifo::read_back, expected);
    EXPECT_EQ(fifo::lost, sixteen ? 1u : 2u);
    EXPECT_EQ(fifo::init_results[0], sixteen ? -1 : 2);
    EXPECT_EQ(fifo::init_results[1], sixteen ? 2 : 1);
    EXPECT_EQ(fifo::init_results[2], sixteen ? 1 : 2) << "sixteen-word FIFOs keep their loss count across a reset";
}

namespace spinning_wait {
semaphore_t s;
volatile bool passed = false;
std::vector<std::string> ran;
void waiter()
{
    ZOLKA_WaitSemaphore(&s);
    passed = true;
    for (;;) {
    }
}
void signaller()
{
    while (SystemTime < 10) {
    }
    ZOLKA_SignalSemaphore(&s);
    for (;;) {
    }
}
} // namespace spinning_wait

BUILD_TEST(kRules.semaphores == Semaphores::Spinning, KernelRules, RoundRobinRunsEveryThreadInTurnAndWaitsSpin)
{
    boot_and_launch([] {
        ZOLKA_InitSemaphore(&spinning_wait::s, 0);
        add(&spinning_wait::waiter, 0, "W");
        add(&spinning_wait::signaller, 0, "S");
    });
    std::vector<std::string> ran;
    for (uint32_t tick = 1; tick <= 6; ++tick) ran.push_back(running_after_tick(tick));
    // The waiter, spinning in its wait, still gets every other tick.
    EXPECT_EQ(ran, split("S W S W S W"));
    EXPECT_FALSE(spinning_wait::passed);
    sim::run_for_ms(20);
    EXPECT_TRUE(spinning_wait::passed);
    EXPECT_EQ(spinning_wait::s, 0);
}

namespace idle_255 {
void worker()
{
    for (;;) zolka_sleep(10);
}
} // namespace idle_255

BUILD_TEST(kRules.scheduler == Scheduler::LowestAfterRunning, KernelRules, KeepsTheRunningThreadWhenOnlyThe255ThreadIsReady)
{
    boot_and_launch([] {
        add(&idle_255::worker, 3, "W");
        add(&spin_forever, 255, "IDLE");
    });
    for (uint32_t tick = 2; tick <= 8; ++tick) EXPECT_EQ(running_after_tick(tick), "W") << "tick " << tick;
}

// A periodic writer overfilling the FIFO while a slower thread reads: the
// writer never waits, and every word read is newer than the one before.
namespace fifo_race {
uint32_t written = 0;
std::vector<uint32_t> seen;
void producer()
{
    for (int i = 0; i < 3; ++i) writeFIFO(1, ++written);
}
void reader()
{
    for (;;) {
        seen.push_back(readFIFO(1));
        DelayMs(1);
    }
}
} // namespace fifo_race

BUILD_TEST(kFifoBuild, KernelRules, FifoStaysConsistentUnderAnOverfillingPeriodicWriter)
{
    fifo_race::seen.reserve(100000);
    boot_and_launch([] {
        ZOLKA_InitFIFO(1);
        add(&fifo_race::reader, 0, "R");
        add(&spin_forever, 0, "I");
        ZOLKA_AddPeriodicEvent(&fifo_race::producer, 1);
    });
    sim::run_for_ms(300);
    ASSERT_GT(fifo_race::seen.size(), 50u);
    EXPECT_GT(FIFOs[1].LostData, 0u);
    for (size_t i = 1; i < fifo_race::seen.size(); ++i) ASSERT_GT(fifo_race::seen[i], fifo_race::seen[i - 1]) << i;
}

// A switch at priority 4 is more urgent than an interrupt event at 6: a
// tick inside that event's handler must not switch threads under it.
namespace urgent_switch {
volatile uint32_t entries = 0, exits = 0, ticks_inside = 0;
tcb_t* volatile at_entry = nullptr;
tcb_t* volatile at_exit = nullptr;
void slow_handler()
{
    NVIC_ICPR(0) = 1u << WDT_A_IRQn;
    at_entry = CurrentlyRunningThread;
    entries = entries + 1;
    const uint32_t start = SystemTime;
    while (SystemTime < start + 3) {
    }
    ticks_inside = SystemTime - start;
    at_exit = CurrentlyRunningThread;
    exits = exits + 1;
}
// Raised from the tick at 5 ms, so the handler runs in whichever of the two
// equal threads runs next, and ticks come while it works.
void raise_at_5ms()
{
    if (SystemTime == 5) NVIC_ISPR(0) = 1u << WDT_A_IRQn;
}
} // namespace urgent_switch

// Only where the switch is more urgent than some interrupt events.
BUILD_TEST(kRules.switch_priority < kRules.interrupt_events.highest_priority, KernelRules,
           NoSwitchInsideAnInterruptEventLessUrgentThanTheSwitch)
{
    boot_and_launch([] {
        ZOLKA_AddAperiodicEvent_Priority(&urgent_switch::slow_handler, 6, WDT_A_IRQn);
        ZOLKA_AddPeriodicEvent(&urgent_switch::raise_at_5ms, 1);
        add(&spin_forever, 4, "X");
        add(&spin_forever, 4, "Y");
    });
    sim::run_for_ms(30);
    ASSERT_EQ(urgent_switch::entries, 1u);
    ASSERT_EQ(urgent_switch::exits, 1u);
    EXPECT_EQ(urgent_switch::at_entry, urgent_switch::at_exit);
    // Had a switch left the handler suspended on its thread's stack while
    // another thread ran, it would have ended late.
    EXPECT_EQ(urgent_switch::ticks_inside, 3u);
    // Threads still take turns afterwards.
    std::vector<std::string> ran;
    for (uint32_t tick = SystemTime + 1; ran.size() < 4; ++tick) ran.push_back(running_after_tick(tick));
    EXPECT_NE(ran[0], ran[1]);
}

// A running thread that kills itself: the switch comes at once, the dead
// thread's code never runs again, and the thread that takes over is the one
// the build's rule names for a running thread that is no longer in the ring
// (in this checking build the switch also compares its choice with the rule
// applied afresh). K kills itself at its first turn from 3 ms on; A and B
// are equal and always ready, and the first of them to run after the kill
// says so. Two places for K: the most urgent thread, at the head of the ring,
// and one of three equals that take turns, between the other two.
namespace self_kill {
const tcb_t* volatile killer_block = nullptr;
volatile bool went_on = false;
volatile char successor = 0, head_then = 0, first_after = 0;
void killer()
{
    wait_ms(3);
    const int32_t state = StartCriticalSection();
    killer_block = CurrentlyRunningThread;
    successor = CurrentlyRunningThread->next->name[0];
    head_then = head->name[0];
    EndCriticalSection(state);
    (void)ZOLKA_KillSelf();
    for (;;) went_on = true;
}
void equal(char name)
{
    for (;;) {
        const int32_t state = StartCriticalSection();
        if (killer_block != nullptr && !killer_block->alive && first_after == 0) first_after = name;
        EndCriticalSection(state);
    }
}
void a() { equal('A'); }
void b() { equal('B'); }

// Runs K at this rank beside A and B at rank 3 and checks what every kill of
// a running thread must do; returns the first of A and B to run after it.
char run_with_killer_at(int killer_rank)
{
    static int chosen_rank = 0;
    chosen_rank = killer_rank;
    boot_and_launch([] {
        add(&self_kill::a, rank(3), "A");
        add(&self_kill::killer, chosen_rank, "K");
        add(&self_kill::b, rank(3), "B");
        add(&spin_forever, kIdle, "I");
    });
    sim::run_for_ms(10);
    EXPECT_NE(killer_block, nullptr) << "K never ran";
    EXPECT_FALSE(went_on) << "the dead thread ran on after its kill";
    EXPECT_EQ(thread_named("K"), nullptr);
    EXPECT_EQ(NumberOfThreads, 3u);
    EXPECT_TRUE(successor == 'A' || successor == 'B') << successor;
    return first_after;
}
char other_than(char name) { return name == 'A' ? 'B' : 'A'; }
} // namespace self_kill

TEST(KernelRules, ARunningThreadThatKillsItselfAtTheHeadHandsOverToTheRulesThread)
{
    const char first_after = self_kill::run_with_killer_at(rank(1));
    // Every rule takes the dead thread's successor (the first of the equals
    // after it), except the one that takes the last of the most urgent met in
    // a circuit: the other equal.
    const char successor = self_kill::successor;
    EXPECT_EQ(first_after,
              kRules.scheduler == Scheduler::LastLowestInCircuit ? self_kill::other_than(successor) : successor);
}

// The rules under which equal ready threads take turns (see WhichOfTwoEqualReadyThreadsRuns).
constexpr bool kEqualsTakeTurns = kRules.scheduler != Scheduler::HeadSecondOfEquals &&
                                  kRules.scheduler != Scheduler::FirstReadyFromHead &&
                                  kRules.scheduler != Scheduler::LastLowestInCircuit;

BUILD_TEST(kEqualsTakeTurns, KernelRules, ARunningThreadThatKillsItselfAmongEqualsHandsOverToTheRulesThread)
{
    const char first_after = self_kill::run_with_killer_at(rank(3));
    ASSERT_EQ(self_kill::head_then, self_kill::other_than(self_kill::successor)) << "K stood between A and B";
    // The rules that go on from the running thread take its successor; those
    // that start from the most urgent ready thread (the dead thread no longer
    // shares its priority) take the first of the equals from the head.
    struct Row {
        Scheduler scheduler;
        bool from_head;
    };
    constexpr Row kRows[] = {
        {Scheduler::LowestAfterRunning, false}, {Scheduler::HeadWithRotation, true},
        {Scheduler::FromMostUrgent, true},      {Scheduler::NextThenMoreUrgent, false},
        {Scheduler::RoundRobinReady, false},    {Scheduler::RoundRobinAll, false},
    };
    for (const Row& row : kRows) {
        if (row.scheduler == kRules.scheduler) {
            EXPECT_EQ(first_after, row.from_head ? self_kill::head_then : self_kill::successor);
        }
    }
}

// This program is a checking build: after every change the kernel checks its
// invariants (its masks agree with the ring, sleepers are in wake order, each
// semaphore's waiters are the threads blocked on it, the switch's choice made
// ahead is the rule applied afresh for every thread that could be running)
// and the switch checks each choice it makes. Here every kind of change the
// build has comes in turn, from threads and from a handler: sleepers wake in
// the tick, semaphores pass between threads and from the handler, a thread is
// killed, another kills itself while running, and new ones are added. The
// threads also ask for the check themselves. Every build runs it, with what
// it has: the handler is an interrupt event where the build installs them,
// else a periodic event, and none in a build with neither; threads that
// cannot sleep wait through their turns; the two threads beyond six (a second
// spinner, a second sleeper) only where the build takes eight.
namespace every_change {
semaphore_t to_waiter, to_poster, from_event;
volatile uint32_t checks = 0, stale = 0, wakes = 0, naps = 0, hand_overs = 0, events = 0, renewals = 0,
                  self_kills = 0;

constexpr bool kInterruptEvents = kRules.vector_table != VectorTable::None;
constexpr bool kHandler = kInterruptEvents || kRules.periodic_events > 0;
constexpr bool kEightThreads = kRules.max_live_threads >= 8;

void check()
{
    const int32_t state = StartCriticalSection();
    if (zolka::broken_invariant() != nullptr) stale = stale + 1;
    checks = checks + 1;
    EndCriticalSection(state);
}
void checking_spinner()
{
    for (;;) check();
}
void sleeper()
{
    for (uint32_t i = 0;; ++i) {
        wait_ms(1 + i % 3);
        wakes = wakes + 1;
        check();
    }
}
void waiter()
{
    for (;;) {
        ZOLKA_WaitSemaphore(&to_waiter);
        check();
        ZOLKA_SignalSemaphore(&to_poster);
    }
}
void poster()
{
    for (;;) {
        ZOLKA_SignalSemaphore(&to_waiter);
        ZOLKA_WaitSemaphore(&to_poster);
        hand_overs = hand_overs + 1;
        check();
        wait_ms(2);
    }
}
void event_waiter()
{
    for (;;) {
        ZOLKA_WaitSemaphore(&from_event);
        check();
    }
}
// The renewer's period: four naps, or where threads cannot sleep (and each
// waits through its turns) long enough for the napper to take three turns.
constexpr uint32_t kRenewMs = kRules.sleep != Sleep::None ? 4 : 5 * 6;
// Naps a millisecond at a time; every other napper kills itself at its third
// wake, before the renewer comes to kill it.
void napper()
{
    const bool kills_itself = renewals % 2 == 0;
    for (uint32_t i = 1;; ++i) {
        wait_ms(1);
        naps = naps + 1;
        if (kills_itself && i == 3) {
            self_kills = self_kills + 1;
            (void)ZOLKA_KillSelf();
        }
    }
}
// Every kRenewMs: the napper, asleep or ready, is killed if it still lives,
// and a new one added.
void renewer()
{
    for (;;) {
        wait_ms(kRenewMs);
        if (tcb_t* const n = thread_named("N")) ZOLKA_KillThread(n->id);
        add(&napper, rank(4), "N");
        renewals = renewals + 1;
        check();
    }
}
void event()
{
    if constexpr (kInterruptEvents) NVIC_ICPR(0) = 1u << WDT_A_IRQn;
    events = events + 1;
    check();
    ZOLKA_SignalSemaphore(&from_event);
    check();
}
// From the tick, every third millisecond: the interrupt event, or the
// handler's work itself where the build has no interrupt events.
void every_third_ms()
{
    if (SystemTime % 3 != 0) return;
    if constexpr (kInterruptEvents) {
        NVIC_ISPR(0) = 1u << WDT_A_IRQn;
    } else {
        event();
    }
}
} // namespace every_change

TEST(KernelRules, EveryChangeKeepsTheKernelsInvariants)
{
    using namespace every_change;
    boot_and_launch([] {
        ZOLKA_InitSemaphore(&to_waiter, 0);
        ZOLKA_InitSemaphore(&to_poster, 0);
        ZOLKA_InitSemaphore(&from_event, 0);
        if constexpr (kInterruptEvents) ZOLKA_AddAperiodicEvent_Priority(&event, 2, WDT_A_IRQn);
        if constexpr (kHandler) ZOLKA_AddPeriodicEvent(&every_third_ms, 1);
        add(&checking_spinner, rank(5), "X");
        if constexpr (kEightThreads) add(&checking_spinner, rank(5), "Y");
        add(&renewer, rank(1), "K");
        if constexpr (kHandler) add(&event_waiter, rank(2), "E");
        add(&waiter, rank(3), "W");
        add(&poster, rank(3), "P");
        if constexpr (kEightThreads) add(&sleeper, rank(4), "S");
        add(&napper, rank(4), "N");
    });
    sim::run_for_ms(kRules.sleep == Sleep::None ? 600 : 200);
    EXPECT_EQ(stale, 0u) << "of " << checks << " checks";
    EXPECT_GT(checks, 1000u);
    if constexpr (kEightThreads) {
        EXPECT_GT(wakes, 60u);
    }
    EXPECT_GT(naps, 40u);
    EXPECT_GT(hand_overs, 40u);
    if constexpr (kHandler) {
        EXPECT_GT(events, 40u);
    }
    EXPECT_GT(renewals, 15u);
    EXPECT_GT(self_kills, 5u);
}

// A thread an interrupt event readies while only the idle thread is ready: an
// idle thread that yields hands the processor over at once; one that does not
// keeps it until the next tick's switch.
namespace idle_hand_over {
semaphore_t ready;
volatile uint64_t signalled_ns = 0, woke_ns = 0;
void event()
{
    signalled_ns = sim::cpu_now_ns();
    ZOLKA_SignalSemaphore(&ready);
}
void waiter()
{
    ZOLKA_WaitSemaphore(&ready);
    woke_ns = sim::cpu_now_ns();
    for (;;) zolka_sleep(1000);
}
} // namespace idle_hand_over

// Only where interrupt events can be installed (a RAM vector table).
BUILD_TEST(kRules.semaphores == Semaphores::Blocking && !kRoundRobin && kRules.vector_table != VectorTable::None,
           KernelRules, AThreadAnEventReadiesRunsAtOnceOnlyWhereTheIdleThreadYields)
{
    using namespace idle_hand_over;
    boot_and_launch([] {
        ZOLKA_InitSemaphore(&ready, 0);
        ZOLKA_AddAperiodicEvent_Priority(&event, 2, WDT_A_IRQn);
        add(&waiter, kLargerIsUrgent ? 10 : 3, "W");
        add(&ZOLKA_Idle, kLargerIsUrgent ? 1 : 254, "IDLE");
    });
    ASSERT_EQ(running_after_tick(5), "IDLE");   // half a millisecond before the next tick
    sim::cpu_set_pending(16 + WDT_A_IRQn, true);
    sim::run_for_us(200);
    ASSERT_NE(signalled_ns, 0u);
    EXPECT_EQ(woke_ns != 0, kRules.idle_yields);
    sim::run_for_ms(1);
    ASSERT_NE(woke_ns, 0u);
    EXPECT_EQ(woke_ns - signalled_ns < 100000, kRules.idle_yields) << woke_ns - signalled_ns << " ns";
}
