// Thread ids and killing.
//
// A thread's id is its control block's 32-bit address ORed with a creation
// counter in the upper half, so a later thread in the same slot gets another
// id. A killed thread leaves the ring at once and its slot is free for the
// next ZOLKA_AddThread; semaphores it held or waited on are left as they are,
// except in builds whose kill takes a blocked victim off its semaphore.
#include "kernel_internal.h"

using namespace zolka;

namespace zolka {

void unlink_killed(tcb_t* victim)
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
    rebuild_ring_masks();
}

} // namespace zolka

namespace {

// Kills every live thread but the caller at once and leaves it alone as the
// head. Called with interrupts masked and more than one thread alive.
void kill_all_but_caller()
{
    tcb_t* const self = CurrentlyRunningThread;
    for (tcb_t& t : threadControlBlocks) {
        if (t.alive && &t != self) {
            if constexpr (zolka::kBuild.kill_takes_victim_off_its_semaphore) {
                if (t.blocked != nullptr) *t.blocked = *t.blocked + 1;
            }
            t.priority = 255;
            t.asleep = 0;
            t.id = 0;
            t.alive = 0;
            t.ring_bit = 0;
        }
    }
    self->next = self;
    self->prev = self;
    head = self;
    NumberOfThreads = 1;
    sleepers = nullptr;   // the caller runs, so it does not sleep
    rebuild_ring_masks();
}

} // namespace

// Id of the running thread (of the interrupted one, in a handler).
// Called from: threads and handlers.
threadId_t ZOLKA_GetThreadId(void)
{
    return CurrentlyRunningThread->id;
}

// Ends the live thread with this id. Called from: threads.
sched_err_code_t ZOLKA_KillThread(threadId_t id)
{
    const int32_t state = StartCriticalSection();
    if (NumberOfThreads == 1) {
        EndCriticalSection(state);
        return CANNOT_KILL_LAST_THREAD;
    }
    tcb_t* victim = CurrentlyRunningThread;
    bool found = false;
    for (uint32_t i = 0; i < zolka::kThreadSlots; ++i, victim = victim->next) {
        if (victim->id == id && victim->alive == 1) {
            found = true;
            break;
        }
    }
    if (!found) {
        EndCriticalSection(state);
        return THREAD_DOES_NOT_EXIST;
    }
    unlink_killed(victim);
    EndCriticalSection(state);
    return NO_ERROR;
}

// Ends the calling thread; returns only when it is the last one.
// Called from: threads.
sched_err_code_t ZOLKA_KillSelf(void)
{
    const int32_t state = StartCriticalSection();
    const sched_err_code_t result = ZOLKA_KillThread(CurrentlyRunningThread->id);
    EndCriticalSection(state);
    return result;
}

// Ends every thread but the caller, with no other thread or interrupt running
// in between. Called from: threads.
void ZOLKA_KillAllOthers(void)
{
    const int32_t state = StartCriticalSection();
    const threadId_t self = CurrentlyRunningThread->id;
    for (uint32_t i = 0; i < zolka::kThreadSlots; ++i) {
        if (threadControlBlocks[i].id != self) {
            (void)ZOLKA_KillThread(threadControlBlocks[i].id);
        }
    }
    EndCriticalSection(state);
}

sched_ErrCode_t ZOLKA_KillAllOtherThreads(void)
{
    const int32_t state = StartCriticalSection();
    if (NumberOfThreads == 1) {
        EndCriticalSection(state);
        return ONE_THREAD_LEFT;
    }
    kill_all_but_caller();
    EndCriticalSection(state);
    return NO_ERROR;
}

sched_err_code_t ZOLKA_KillAllThreads(void)
{
    const int32_t state = StartCriticalSection();
    if (NumberOfThreads == 1) {
        EndCriticalSection(state);
        return CANNOT_KILL_LAST_THREAD;
    }
    kill_all_but_caller();
    EndCriticalSection(state);
    return NO_ERROR;
}

sched_err_code_t ZOLKA_KillAll(void)
{
    return ZOLKA_KillAllThreads();
}

void ZOLKA_KillOthers(void)
{
    const int32_t state = StartCriticalSection();
    tcb_t* const self = CurrentlyRunningThread;
    for (tcb_t& t : threadControlBlocks) {
        if (t.alive && &t != self) (void)ZOLKA_KillThread(t.id);
    }
    EndCriticalSection(state);
}

tcb_t* ZOLKA_GetThread(threadId_t id)
{
    for (tcb_t& t : threadControlBlocks) {
        if (t.alive && t.id == id) return &t;
    }
    return nullptr;
}

// KillAll(id): the idle thread (priority 1) survives, wherever its slot is.
void KillAll(threadId_t id)
{
    constexpr uint8_t kIdlePriority = 1;
    const int32_t state = StartCriticalSection();
    for (tcb_t& t : threadControlBlocks) {
        if (t.alive && t.id != id && t.priority != kIdlePriority && NumberOfThreads > 1) {
            unlink_killed(&t);
        }
    }
    EndCriticalSection(state);
}

sched_err_code_t KillThread(threadId_t id)
{
    const int32_t state = StartCriticalSection();
    sched_err_code_t result = THREAD_DOES_NOT_EXIST;
    if (NumberOfThreads == 1) {
        result = CANNOT_KILL_LAST_THREAD;
    } else if (tcb_t* victim = ZOLKA_GetThread(id); victim != nullptr) {
        unlink_killed(victim);
        result = NO_ERROR;
    }
    EndCriticalSection(state);
    return result;
}

sched_err_code_t KillSelf(void)
{
    const int32_t state = StartCriticalSection();
    const sched_err_code_t result = KillThread(CurrentlyRunningThread->id);
    EndCriticalSection(state);
    return result;
}

threadId_t GetThreadId(void)
{
    return ZOLKA_GetThreadId();
}
