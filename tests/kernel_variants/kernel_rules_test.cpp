// The kernel rules that differ between the deliverables' builds, each checked
// on the build that has it. This source is compiled once per build; the build
// is named by ZOLKA_TEST_BUILD, and each table below says what that build does.
#include <gtest/gtest.h>

#include <string_view>

#include "../kernel/kernel_harness.h"
#include "driverlib.h"
#include "virtual_cpu.h"

using namespace kernel_test;
using namespace zolka_rules;

namespace {

constexpr std::string_view kBuild = ZOLKA_TEST_BUILD;
constexpr bool kRoundRobin = zolka::kBuild.priorities == Priorities::None;
constexpr bool kLargerIsUrgent = zolka::kBuild.priorities == Priorities::HigherIsMoreUrgent;
// The least urgent priority, the one the builds' idle threads use.
constexpr int kIdle = kLargerIsUrgent ? 1 : 255;

void add(void (*entry)(), int priority, const char* name)
{
    if constexpr (kRoundRobin) {
        ASSERT_EQ(ZOLKA_AddThread(entry), NO_ERROR);
        std::strncpy(threadControlBlocks[NumberOfThreads - 1].name, name, 16);  // for the test's own reading
    } else {
        ASSERT_EQ(ZOLKA_AddThread(entry, priority, name), NO_ERROR);
    }
}

void launch_build()
{
    if constexpr (kBuild == "paddlelink") {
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

struct BuildRow {
    std::string_view build;
    std::string_view value;
};

std::string_view row_for(std::initializer_list<BuildRow> rows)
{
    for (const BuildRow& row : rows) {
        if (row.build == kBuild) return row.value;
    }
    return {};
}

} // namespace

// X and then Y, equal and always ready, with an idle thread: which runs after
// each of the first ten ticks.
TEST(KernelRules, WhichOfTwoEqualReadyThreadsRuns)
{
    boot_and_launch([] {
        add(&spin_forever, 4, "X");
        add(&spin_forever, 4, "Y");
        add(&spin_forever, kIdle, "I");
    });
    const std::string_view expected = row_for({
        {"paddlelink", "X X X X X X X X X X"},  // the second ready one in ring order (Y, X) keeps winning
        {"fusegrid", "X X X X X X X X X X"},    // the first in ring order (X, Y) keeps winning
        {"chess", "Y X Y X Y X Y X Y X"},       // rotation after the running thread
        {"golf", "X Y X Y X Y X Y X Y"},
        {"lumetrail", "X X X X X X X X X X"},   // the running thread keeps the processor
        {"paddleduo", "X Y X Y X Y X Y X Y"},
        {"chomper", "X Y X Y X Y X Y X Y"},
        {"inkrelay", "X Y X Y X Y X Y X Y"},
        {"rallyon", "Y Y Y Y Y Y Y Y Y Y"},     // first in ring order (Y in front of its equal X)
        {"heatqueue", "Y I X Y I X Y I X Y"},   // round robin in the order added
        {"heatlog", "Y I X Y I X Y I X Y"},
        {"tribeat", "Y I X Y I X Y I X Y"},
    });
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> ran;
    for (uint32_t tick = 1; tick <= 10; ++tick) ran.push_back(running_after_tick(tick));
    EXPECT_EQ(ran, split(expected));
}

// A more urgent thread that never sleeps keeps the processor from the first switch on.
TEST(KernelRules, TheMoreUrgentThreadRuns)
{
    if constexpr (kRoundRobin) GTEST_SKIP() << "no priorities in this build";
    boot_and_launch([] {
        add(&spin_forever, kLargerIsUrgent ? 5 : 10, "LOW");
        add(&spin_forever, kLargerIsUrgent ? 10 : 5, "HIGH");
        add(&spin_forever, kIdle, "I");
    });
    for (uint32_t tick = 1; tick <= 5; ++tick) EXPECT_EQ(running_after_tick(tick), "HIGH") << "tick " << tick;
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

TEST(KernelRules, SleepWakesAtTheBuildsTick)
{
    if constexpr (zolka::kBuild.sleep == Sleep::None) GTEST_SKIP() << "no sleep in this build";
    boot_and_launch([] {
        add(&sleeping::sleeper, kLargerIsUrgent ? 10 : 1, "S");
        add(&spin_forever, kIdle, "I");
    });
    sim::run_for_ms(80);
    EXPECT_EQ(sleeping::woke - sleeping::asked, 5u);   // the fifth tick after the call, in every build
    if constexpr (zolka::kBuild.sleep == Sleep::AtEqualTime) {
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
    const std::string_view expected = row_for({{"paddlelink", "26"}, {"fusegrid", "24"}, {"chess", "25"},
                                               {"golf", "23"}, {"lumetrail", "23"}, {"paddleduo", "20"},
                                               {"chomper", "20"}, {"inkrelay", "9"}, {"rallyon", "25"},
                                               {"heatqueue", "6"}, {"heatlog", "6"}, {"tribeat", "6"}});
    EXPECT_EQ(std::to_string(limit::accepted), expected);
    EXPECT_EQ(limit::refused, THREAD_LIMIT_REACHED);
}

namespace kill_all {
int32_t first = 99, second = 99;
std::vector<std::string> left;
uint32_t count = 0;
void killer()
{
    zolka_sleep(2);
    if constexpr (kBuild == "fusegrid" || kBuild == "golf") {
        first = ZOLKA_KillAllOtherThreads();
        second = ZOLKA_KillAllOtherThreads();
    } else if constexpr (kBuild == "lumetrail") {
        first = ZOLKA_KillAllThreads();
        second = ZOLKA_KillAllThreads();
    } else if constexpr (kBuild == "chess") {
        first = ZOLKA_KillAll();
        second = ZOLKA_KillAll();
    } else if constexpr (kBuild == "rallyon") {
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

TEST(KernelRules, KillAllResultsAndWhatIsLeftAlive)
{
    if constexpr (kRoundRobin) GTEST_SKIP() << "the exercise programs kill no threads";
    boot_and_launch([] {
        add(&spin_forever, kLargerIsUrgent ? 3 : 7, "A");
        add(&kill_all::killer, kLargerIsUrgent ? 9 : 2, "K");
        add(&spin_forever, kLargerIsUrgent ? 3 : 7, "B");
        add(&spin_forever, kIdle, "IDLE");
    });
    sim::run_for_ms(40);
    const std::string_view expected = row_for({
        {"paddlelink", "0 0 K"}, {"fusegrid", "0 -10 K"}, {"chess", "0 -5 K"}, {"golf", "0 -10 K"},
        {"lumetrail", "0 -5 K"}, {"paddleduo", "0 0 K"}, {"chomper", "0 0 K"}, {"inkrelay", "0 0 K"},
        {"rallyon", "0 0 K IDLE"},   // the priority-1 idle thread survives
    });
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
    const std::string_view expected = row_for({
        {"paddlelink", "0 0 0 0 -6 -7 -6 -6"},   // ZOLKA_AddAperiodicEvent_Priority
        {"fusegrid", "0 0 0 0 -6 -7 -6 -6"},     // ZOLKA_AddAPeriodicEvent from here on
        {"chess", "-6 0 0 -6 -6 -7 -6 -6"},
        {"rallyon", "-1 0 0 -1 -1 -2 -1 -1"},
    });
    if (expected.empty()) GTEST_SKIP() << "this build's applications install no interrupt events";
    boot_without_launch([] {
        for (size_t i = 0; i < std::size(irq::kCases); ++i) {
            const auto& c = irq::kCases[i];
            irq::results[i] = kBuild == "paddlelink" ? ZOLKA_AddAperiodicEvent_Priority(&irq::handler, c.priority, c.irq)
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
    const std::string_view priorities = row_for({{"chess", "6 7"}, {"golf", "4 4"}, {"rallyon", "6 7"}});
    const std::string expected = priorities.empty() ? "7 7" : std::string(priorities);
    EXPECT_EQ(std::to_string(SCB_SHPR_BYTE(kExceptionSysTick) >> 5) + " " +
                  std::to_string(SCB_SHPR_BYTE(kExceptionPendSv) >> 5), expected);
    const bool ram_table = uint32_t(SCB_VTOR) == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(RamVectorTable));
    const bool expects_ram_table = !(kBuild == "chomper" || kRoundRobin);
    EXPECT_EQ(ram_table, expects_ram_table);
    const bool stacking = (uint32_t(FPU_FPCCR) & 0xC0000000u) != 0;
    EXPECT_EQ(stacking, kBuild != "golf");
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
        if (row.rule == zolka::kBuild.tick_reload) EXPECT_EQ(uint32_t(SYSTICK_LOAD), row.load);
    }
}

namespace lumetrail_kill {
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
} // namespace lumetrail_kill

TEST(KernelRules, KillingABlockedThreadAndItsSemaphore)
{
    if constexpr (kRoundRobin) GTEST_SKIP() << "the exercise programs kill no threads";
    boot_and_launch([] {
        ZOLKA_InitSemaphore(&lumetrail_kill::s, 0);
        add(&lumetrail_kill::waiter, kLargerIsUrgent ? 9 : 1, "W");
        add(&lumetrail_kill::killer, kLargerIsUrgent ? 8 : 2, "K");
        add(&spin_forever, kIdle, "IDLE");
    });
    sim::run_for_ms(30);
    // Lumetrail's kill takes the victim off its semaphore; the others leave it counted.
    EXPECT_EQ(lumetrail_kill::count_after_kill, kBuild == "lumetrail" ? 0 : -1);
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
    const uint32_t queued = kBuild == "heatlog" ? 16 : 15;
    for (uint32_t i = 0; i < queued; ++i) read_back.push_back(readFIFO(0));
    init_results[1] = ZOLKA_InitFIFO(2);
    init_results[2] = static_cast<int32_t>(FIFOs[0].LostData);
    ZOLKA_InitFIFO(0);
    for (;;) zolka_sleep(100);
}
} // namespace fifo

TEST(KernelRules, FifoKeepsTheNewestWords)
{
    if constexpr (!(kBuild == "heatqueue" || kBuild == "heatlog")) GTEST_SKIP() << "no FIFOs in this build";
    boot_and_launch([] {
        ZOLKA_InitFIFO(0);
        add(&fifo::body, 0, "F");
        add(&spin_forever, 0, "I");
    });
    sim::run_for_ms(30);
    const bool sixteen = kBuild == "heatlog";
    std::vector<uint32_t> expected;
    for (uint32_t w = sixteen ? 2 : 3; w <= 17; ++w) expected.push_back(w);
    EXPECT_EQ(fifo::read_back, expected);
    EXPECT_EQ(fifo::lost, sixteen ? 1u : 2u);
    EXPECT_EQ(fifo::init_results[0], sixteen ? -1 : 2);
    EXPECT_EQ(fifo::init_results[1], sixteen ? 2 : 1);
    if (sixteen) {
        ZOLKA_InitFIFO(0);
    }
    EXPECT_EQ(fifo::init_results[2], sixteen ? 1 : 2) << "Heatlog keeps its loss count across a reset";
}

namespace tribeat {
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
} // namespace tribeat

TEST(KernelRules, TribeatRunsEveryThreadInTurnAndItsWaitsSpin)
{
    if constexpr (kBuild != "tribeat") GTEST_SKIP() << "Tribeat only";
    boot_and_launch([] {
        ZOLKA_InitSemaphore(&tribeat::s, 0);
        add(&tribeat::waiter, 0, "W");
        add(&tribeat::signaller, 0, "S");
    });
    std::vector<std::string> ran;
    for (uint32_t tick = 1; tick <= 6; ++tick) ran.push_back(running_after_tick(tick));
    // The waiter, spinning in its wait, still gets every other tick.
    EXPECT_EQ(ran, split("S W S W S W"));
    EXPECT_FALSE(tribeat::passed);
    sim::run_for_ms(20);
    EXPECT_TRUE(tribeat::passed);
    EXPECT_EQ(tribeat::s, 0);
}

namespace chess_idle {
void worker()
{
    for (;;) zolka_sleep(10);
}
} // namespace chess_idle

TEST(KernelRules, ChessKeepsTheRunningThreadWhenOnlyThe255ThreadIsReady)
{
    if constexpr (kBuild != "chess") GTEST_SKIP() << "chess only";
    boot_and_launch([] {
        add(&chess_idle::worker, 3, "W");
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

TEST(KernelRules, FifoStaysConsistentUnderAnOverfillingPeriodicWriter)
{
    if constexpr (!(kBuild == "heatqueue" || kBuild == "heatlog")) GTEST_SKIP() << "no FIFOs in this build";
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

// golf's switch (priority 4) is more urgent than an interrupt event at 6: a
// tick inside that event's handler must not switch threads under it.
namespace golf_event {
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
} // namespace golf_event

TEST(KernelRules, NoSwitchInsideAnInterruptEventLessUrgentThanTheSwitch)
{
    if constexpr (kBuild != "golf") GTEST_SKIP() << "golf only: its switch is more urgent than some events";
    boot_and_launch([] {
        ZOLKA_AddAperiodicEvent_Priority(&golf_event::slow_handler, 6, WDT_A_IRQn);
        ZOLKA_AddPeriodicEvent(&golf_event::raise_at_5ms, 1);
        add(&spin_forever, 4, "X");
        add(&spin_forever, 4, "Y");
    });
    sim::run_for_ms(30);
    ASSERT_EQ(golf_event::entries, 1u);
    ASSERT_EQ(golf_event::exits, 1u);
    EXPECT_EQ(golf_event::at_entry, golf_event::at_exit);
    // Had a switch left the handler suspended on its thread's stack while
    // another thread ran, it would have ended late.
    EXPECT_EQ(golf_event::ticks_inside, 3u);
    // Threads still take turns afterwards.
    std::vector<std::string> ran;
    for (uint32_t tick = SystemTime + 1; ran.size() < 4; ++tick) ran.push_back(running_after_tick(tick));
    EXPECT_NE(ran[0], ran[1]);
}
