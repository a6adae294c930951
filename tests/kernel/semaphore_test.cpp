// Semaphores: blocking waits, hand-over to the woken waiter, wake order.
#include <gtest/gtest.h>

#include "kernel_harness.h"

using namespace kernel_test;

namespace handover {
semaphore_t lock;
std::vector<std::string> events;
// Each event is tagged with the SystemTime at that moment, so the test checks both the order of
// events and the tick each happened in.
void note(const char* what) { events.push_back(std::string(what) + "@" + std::to_string(SystemTime)); }
void t1()
{
    ZOLKA_WaitSemaphore(&lock);
    note("T1 holds");
    // Hold the lock across a few ticks, then give it up without switching.
    zolka_sleep(3);
    // T1 is more urgent than T2, so it notes its signal before T2, now unblocked, gets to run
    // within the same tick.
    ZOLKA_SignalSemaphore(&lock);
    note("T1 signalled");
    for (;;) zolka_sleep(100);
}
void t2()
{
    zolka_sleep(1);  // let T1 take the lock first
    note("T2 waits");
    ZOLKA_WaitSemaphore(&lock);
    note("T2 holds");
    ZOLKA_SignalSemaphore(&lock);
    for (;;) zolka_sleep(100);
}
} // namespace handover

TEST(Semaphore, AWaiterBlocksAndTheSignalHandsItTheUnit)
{
    boot([] {
        ZOLKA_InitSemaphore(&handover::lock, 1);
        ZOLKA_AddThread(&handover::t1, 1, 0, "T1");
        ZOLKA_AddThread(&handover::t2, 2, 0, "T2");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(40);
    const std::vector<std::string> expected = {"T1 holds@0", "T2 waits@1", "T1 signalled@3", "T2 holds@3"};
    EXPECT_EQ(handover::events, expected);
    // One unit taken and one given back by each thread leaves the count at its initial 1.
    EXPECT_EQ(handover::lock, 1);
}

namespace order {
semaphore_t s;
std::vector<std::string> woken;
void waiter()
{
    ZOLKA_WaitSemaphore(&s);
    woken.push_back(name_of(CurrentlyRunningThread));
    for (;;) zolka_sleep(100);
}
void signaller()
{
    // By 2 ms both H and L have waited, taking the count from 0 to -2; the first signal brings it
    // to -1.
    zolka_sleep(2);  // both waiters are blocked by now
    ZOLKA_SignalSemaphore(&s);
    zolka_sleep(2);
    ZOLKA_SignalSemaphore(&s);
    for (;;) zolka_sleep(100);
}
} // namespace order

TEST(Semaphore, TheSignalWakesTheFirstWaiterAfterTheSignallerInTheRing)
{
    boot([] {
        ZOLKA_InitSemaphore(&order::s, 0);
        ZOLKA_AddThread(&order::waiter, 1, 0, "H");
        ZOLKA_AddThread(&order::signaller, 3, 0, "S");
        ZOLKA_AddThread(&order::waiter, 5, 0, "L");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    while (SystemTime < 3) sim::run_for_us(200);
    // At -1, one waiter is still blocked between the two signals.
    EXPECT_EQ(order::s, -1);
    sim::run_for_ms(20);
    // The ring is H(1), S(3), L(5), IDLE. The first waiter found after S is L, even though H is
    // more urgent, and H gets the second signal.
    EXPECT_EQ(order::woken, (std::vector<std::string>{"L", "H"}));
    EXPECT_EQ(order::s, 0);
}

namespace from_event {
semaphore_t s;
uint32_t passed = 0;
uint32_t signals = 0;
void every_10ms()
{
    // The event runs every 10 ms, but the counter limits it to a single signal in the whole run.
    if (signals == 0) {
        ++signals;
        ZOLKA_SignalSemaphore(&s);
    }
}
void waiter()
{
    for (;;) {
        ZOLKA_WaitSemaphore(&s);
        ++passed;
    }
}
} // namespace from_event

TEST(Semaphore, ASignalFromAPeriodicEventLetsExactlyOneWaitPass)
{
    boot([] {
        ZOLKA_InitSemaphore(&from_event::s, 0);
        ZOLKA_AddThread(&from_event::waiter, 1, 0, "W");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
        ZOLKA_AddPeriodicEvent(&from_event::every_10ms, 10);
    });
    sim::run_for_ms(50);
    EXPECT_EQ(from_event::passed, 1u);
    // The count runs 0 → 1 at the signal, back to 0 when the wait passes, then -1 as W waits again
    // with no second signal.
    EXPECT_EQ(from_event::s, -1);
}

namespace reinit {
semaphore_t s;
bool blocked_one_passed = false, other_passed = false;
void blocked_one()
{
    ZOLKA_WaitSemaphore(&s);
    blocked_one_passed = true;
    for (;;) zolka_sleep(100);
}
void other()
{
    zolka_sleep(2);
    // Setting the count to 1 while B is blocked does not release B; it only lets O's own wait take
    // the unit.
    ZOLKA_InitSemaphore(&s, 1);
    ZOLKA_WaitSemaphore(&s);
    other_passed = true;
    for (;;) zolka_sleep(100);
}
} // namespace reinit

TEST(Semaphore, ReinitialisingLeavesABlockedThreadBlockedAndLetsTheNextWaitPass)
{
    boot([] {
        ZOLKA_InitSemaphore(&reinit::s, 0);
        ZOLKA_AddThread(&reinit::blocked_one, 1, 0, "B");
        ZOLKA_AddThread(&reinit::other, 2, 0, "O");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(30);
    EXPECT_TRUE(reinit::other_passed);
    EXPECT_FALSE(reinit::blocked_one_passed);
    // B's blocked field still points at the semaphore it was waiting on.
    EXPECT_EQ(thread_named("B")->blocked, &reinit::s);
}

namespace no_ready {
semaphore_t s;
uint32_t passed_at = 0;
void waiter()
{
    ZOLKA_WaitSemaphore(&s);
    passed_at = SystemTime;
    for (;;) zolka_sleep(1000);
}
void sleeper()
{
    for (;;) zolka_sleep(1000);
}
void at_20ms()
{
    // SystemTime equals 20 at only one tick, so there is exactly one signal.
    if (SystemTime == 20) ZOLKA_SignalSemaphore(&s);
}
} // namespace no_ready

// With no thread ready the scheduler falls back to the head of the ring; a
// blocked head must stay in its wait until the signal comes.
TEST(Semaphore, ABlockedHeadDoesNotRunPastItsWaitWhenNoThreadIsReady)
{
    boot([] {
        ZOLKA_InitSemaphore(&no_ready::s, 0);
        ZOLKA_AddThread(&no_ready::waiter, 1, 0, "W");
        // S always sleeps and there is no idle thread, so before 20 ms no thread is ready at all.
        ZOLKA_AddThread(&no_ready::sleeper, 2, 0, "S");
        ZOLKA_AddPeriodicEvent(&no_ready::at_20ms, 1);
    });
    sim::run_for_ms(15);
    EXPECT_EQ(no_ready::passed_at, 0u);
    sim::run_for_ms(20);
    // W passes at the very tick of the signal, not before.
    EXPECT_EQ(no_ready::passed_at, 20u);
}
