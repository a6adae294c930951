// Thread ids and killing.
//
// A thread's id is its control block's 32-bit address ORed with a creation
// counter in the upper half, so a later thread in the same slot gets another
// id. A killed thread leaves the ring at once and its slot is free for the
// next ZOLKA_AddThread; semaphores it held or waited on are left as they are,
// except in builds whose kill takes a blocked victim off its semaphore.
//
// Two locked cores: one thread by id, and every thread but the spared ones
// (the builds' kill-all operations in zolka.h are calls of it).
#include "kernel_internal.h"

using namespace zolka;

namespace {

// Marks a live thread dead and takes it out of the ring; the masks are made
// again by the caller, once for all it kills. The victim's own links stay, so
// a running victim still points into the ring until the switch, which this
// requests. Called with interrupts masked.
void take_out(tcb_t* victim)
{
    if constexpr (zolka::kBuild.kill_takes_victim_off_its_semaphore) {
        // The victim no longer counts as a waiter; its blocked field stays.
        if (victim->blocked != nullptr) *victim->blocked = *victim->blocked + 1;
    }
    victim->priority = 255;
    victim->asleep = 0;
    victim->id = 0;
    victim->alive = 0;
    --NumberOfThreads;
    if (victim == head) {
        head = victim->next;
    }
    if (victim == CurrentlyRunningThread) {
        StartContextSwitch();
    }
    victim->next->prev = victim->prev;
    victim->prev->next = victim->next;
    forget_sleeper(victim);
    victim->ring_bit = 0;
}

} // namespace

namespace zolka {

tcb_t* live_thread(threadId_t id)
{
    for (tcb_t& t : threadControlBlocks) {
        if (t.alive && t.id == id) return &t;
    }
    return nullptr;
}

sched_err_code_t kill_all_but(threadId_t spared, int32_t spared_priority, sched_err_code_t when_alone)
{
    const int32_t state = StartCriticalSection();
    if (NumberOfThreads == 1) {
        EndCriticalSection(state);
        return when_alone;
    }
    for (tcb_t& t : threadControlBlocks) {
        if (t.alive && t.id != spared && t.priority != spared_priority && NumberOfThreads > 1) {
            take_out(&t);
        }
    }
    rebuild_ring_masks();
    EndCriticalSection(state);
    return NO_ERROR;
}

} // namespace zolka

threadId_t ZOLKA_GetThreadId(void)
{
    return CurrentlyRunningThread->id;
}

sched_err_code_t ZOLKA_KillThread(threadId_t id)
{
    const int32_t state = StartCriticalSection();
    sched_err_code_t result = THREAD_DOES_NOT_EXIST;
    if (NumberOfThreads == 1) {
        result = CANNOT_KILL_LAST_THREAD;
    } else if (tcb_t* victim = live_thread(id); victim != nullptr) {
        take_out(victim);
        rebuild_ring_masks();
        result = NO_ERROR;
    }
    EndCriticalSection(state);
    return result;
}

// The switch to the next thread waits until the caller's section ends.
sched_err_code_t ZOLKA_KillSelf(void)
{
    const int32_t state = StartCriticalSection();
    const sched_err_code_t result = ZOLKA_KillThread(CurrentlyRunningThread->id);
    EndCriticalSection(state);
    return result;
}
