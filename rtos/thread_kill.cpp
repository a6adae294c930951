// Thread ids and killing.
//
// A thread's id is its control block's 32-bit address ORed with a creation
// counter in the upper half, so a later thread in the same slot gets another
// id. A killed thread leaves the ring at once and its slot is free for the
// next ZOLKA_AddThread; semaphores it held or waited on are left as they are.
#include "zolka.h"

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
    // The victim keeps its own links, so a running victim still points into
    // the ring until the switch takes it off the processor.
    victim->next->prev = victim->prev;
    victim->prev->next = victim->next;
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
