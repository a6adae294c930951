// Thread ids and killing.
#include <gtest/gtest.h>

#include "kernel_harness.h"

using namespace kernel_test;

namespace by_id {
threadId_t victim_id = 0;
sched_err_code_t first = NO_ERROR, again = NO_ERROR;
threadId_t reused_id = 0;
uint32_t victim_runs = 0;
// Records its own id, then counts one run per one-tick sleep, so any run after the kill would show
// up in victim_runs.
void victim()
{
    victim_id = ZOLKA_GetThreadId();
    for (;;) {
        ++victim_runs;
        zolka_sleep(1);
    }
}
void killer()
{
    zolka_sleep(5);
    // The first kill succeeds. Repeating it with the same id is expected to give
    // THREAD_DOES_NOT_EXIST, because no live thread holds that id any more.
    first = ZOLKA_KillThread(victim_id);
    again = ZOLKA_KillThread(victim_id);
    // This thread takes the slot the victim freed.
    ZOLKA_AddThread(&spin_forever, 9, 0, "NEW");
    reused_id = thread_named("NEW")->id;
    for (;;) zolka_sleep(100);
}
} // namespace by_id

TEST(Kill, ByIdEndsTheThreadAndItsSlotIsReusedUnderANewId)
{
    boot([] {
        ZOLKA_AddThread(&by_id::victim, 1, 0, "V");
        ZOLKA_AddThread(&by_id::killer, 2, 0, "K");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(20);
    EXPECT_EQ(by_id::first, NO_ERROR);
    EXPECT_EQ(by_id::again, THREAD_DOES_NOT_EXIST);
    // If victim_runs is unchanged over the next 10 ms, the victim is never scheduled again.
    const uint32_t runs = by_id::victim_runs;
    sim::run_for_ms(10);
    EXPECT_EQ(by_id::victim_runs, runs);
    // The new thread took the victim's slot 0; the counter makes its id differ.
    EXPECT_EQ(by_id::reused_id & 0xFFFFu, by_id::victim_id & 0xFFFFu);
    EXPECT_NE(by_id::reused_id, by_id::victim_id);
    EXPECT_EQ(by_id::victim_id, static_cast<threadId_t>(reinterpret_cast<uintptr_t>(&threadControlBlocks[0])));
    // K, IDLE and NEW are live: the victim's departure and NEW's arrival leave the count at three.
    EXPECT_EQ(NumberOfThreads, 3u);
}

namespace last {
sched_err_code_t self = NO_ERROR, other = NO_ERROR;
bool went_on = false;
void only()
{
    // Both ways of killing the only thread are refused with CANNOT_KILL_LAST_THREAD, and the
    // thread carries on to set went_on.
    self = ZOLKA_KillSelf();
    other = ZOLKA_KillThread(ZOLKA_GetThreadId());
    went_on = true;
    for (;;) zolka_sleep(100);
}
} // namespace last

TEST(Kill, TheLastThreadCannotBeKilledAndGoesOn)
{
    boot([] { ZOLKA_AddThread(&last::only, 1, 0, "ONLY"); });
    sim::run_for_ms(20);
    EXPECT_EQ(last::self, CANNOT_KILL_LAST_THREAD);
    EXPECT_EQ(last::other, CANNOT_KILL_LAST_THREAD);
    EXPECT_TRUE(last::went_on);
}

namespace all_others {
std::vector<std::string> ring_after_kill, ring_after_add;
uint32_t count_after_kill = 0;
uint32_t new_slot = 99;
void new_thread() { for (;;) zolka_sleep(100); }
void ender()
{
    zolka_sleep(3);
    // END, at priority 0, kills A, C and IDLE and stays in the ring alone as head.
    ZOLKA_KillAllOthers();
    ring_after_kill = ring_from_head();
    count_after_kill = NumberOfThreads;
    ZOLKA_AddThread(&new_thread, 3, 0, "NEW");
    // The slot index comes from pointer subtraction. A was added first, so its freed slot 0 is the
    // one expected to be reused.
    new_slot = static_cast<uint32_t>(thread_named("NEW") - threadControlBlocks);
    // NEW at priority 3 is expected to come after END at priority 0, because the ring is ordered
    // from most urgent to least.
    ring_after_add = ring_from_head();
    for (;;) {
    }
}
} // namespace all_others

TEST(Kill, KillAllOthersLeavesTheCallerAloneAsHead)
{
    boot([] {
        ZOLKA_AddThread(&spin_forever, 1, 0, "A");
        ZOLKA_AddThread(&all_others::ender, 0, 0, "END");
        ZOLKA_AddThread(&spin_forever, 7, 0, "C");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(20);
    EXPECT_EQ(all_others::ring_after_kill, (std::vector<std::string>{"END"}));
    EXPECT_EQ(all_others::count_after_kill, 1u);
    EXPECT_EQ(all_others::new_slot, 0u);
    EXPECT_EQ(all_others::ring_after_add, (std::vector<std::string>{"END", "NEW"}));
}

namespace head_and_running {
std::string head_after = "?";
uint32_t runs_after_self_kill = 0;
threadId_t head_id = 0;
void first() { for (;;) zolka_sleep(100); }
void self_killer()
{
    zolka_sleep(2);
    // The head is H, the priority-1 thread, which is asleep when K kills it.
    head_id = head->id;
    ZOLKA_KillThread(head_id);
    // With H removed, head is expected to move on to K, the next thread in the ring.
    head_after = name_of(head);
    ZOLKA_KillThread(ZOLKA_GetThreadId());
    ++runs_after_self_kill;  // never reached: the switch comes at once
    for (;;) {
    }
}
} // namespace head_and_running

TEST(Kill, KillingTheHeadMovesHeadOnAndKillingTheRunningThreadSwitchesAtOnce)
{
    boot([] {
        ZOLKA_AddThread(&head_and_running::first, 1, 0, "H");
        ZOLKA_AddThread(&head_and_running::self_killer, 2, 0, "K");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(20);
    EXPECT_EQ(head_and_running::head_after, "K");
    EXPECT_EQ(head_and_running::runs_after_self_kill, 0u);
    // After K kills itself, IDLE is the only thread left and therefore head.
    EXPECT_EQ(ring_from_head(), (std::vector<std::string>{"IDLE"}));
}

namespace held_lock {
semaphore_t lock;
bool second_got_it = false;
void holder()
{
    ZOLKA_WaitSemaphore(&lock);
    for (;;) zolka_sleep(100);
}
void second()
{
    zolka_sleep(2);
    // The holder is killed while holding the lock's single unit, and nothing gives that unit back.
    ZOLKA_KillThread(thread_named("HOLD")->id);
    // SECOND blocks for good. The count drops from 0 to -1 to record it as a waiter.
    ZOLKA_WaitSemaphore(&lock);
    second_got_it = true;
    for (;;) zolka_sleep(100);
}
} // namespace held_lock

TEST(Kill, AThreadKilledHoldingALockLeavesItTaken)
{
    boot([] {
        ZOLKA_InitSemaphore(&held_lock::lock, 1);
        ZOLKA_AddThread(&held_lock::holder, 1, 0, "HOLD");
        ZOLKA_AddThread(&held_lock::second, 2, 0, "SECOND");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(20);
    EXPECT_FALSE(held_lock::second_got_it);
    // A count of -1 means one waiter and a unit that is never returned.
    EXPECT_EQ(held_lock::lock, -1);
}

namespace dead_waiter {
semaphore_t s;
void waiter()
{
    ZOLKA_WaitSemaphore(&s);
    for (;;) zolka_sleep(100);
}
int32_t after_signal = 99;
void signaller()
{
    zolka_sleep(2);
    ZOLKA_KillThread(thread_named("W")->id);
    // The only waiter is dead, so the signal is expected to wake nothing while S carries on. The
    // test checks that the count reads 0 afterwards.
    ZOLKA_SignalSemaphore(&s);
    after_signal = s;
    for (;;) zolka_sleep(100);
}
} // namespace dead_waiter

TEST(Kill, SignallingASemaphoreWhoseOnlyWaiterWasKilledWakesNothing)
{
    boot([] {
        ZOLKA_InitSemaphore(&dead_waiter::s, 0);
        ZOLKA_AddThread(&dead_waiter::waiter, 1, 0, "W");
        ZOLKA_AddThread(&dead_waiter::signaller, 2, 0, "S");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(20);
    EXPECT_EQ(dead_waiter::after_signal, 0);
}
