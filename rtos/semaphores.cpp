// Counting semaphores that block their waiters.
//
// A semaphore is a signed count owned by the program: positive, free units;
// -n, n threads blocked. A blocked thread records the semaphore in its control
// block and is skipped by the scheduler until a signal clears it. The signal
// hands its unit straight to the first waiter met walking the ring from the
// signaller's successor, and does not switch.
#include "cpu_core.h"
#include "kernel_internal.h"

using zolka::note_readiness;

// Sets the count; threads already blocked on s stay blocked.
// Called from: main and threads.
void ZOLKA_InitSemaphore(semaphore_t* s, int32_t value)
{
    const int32_t state = StartCriticalSection();
    *s = value;
    EndCriticalSection(state);
}

// Takes a unit, blocking while none is free. Called from: threads only.
void ZOLKA_WaitSemaphore(semaphore_t* s)
{
    if constexpr (zolka::kBuild.semaphores == zolka_rules::Semaphores::Spinning) {
        // Spinning: spin with interrupts open while nothing is free, then take
        // a unit; the round-robin tick moves on to the other threads meanwhile.
        // The spinner marks what it waits for, so that the holder's release
        // hands the processor on (see ZOLKA_SignalSemaphore).
        tcb_t* const self = CurrentlyRunningThread;
        for (;;) {
            const int32_t state = StartCriticalSection();
            if (*s > 0) {
                *s = *s - 1;
                self->blocked = nullptr;
                note_readiness(self);
                EndCriticalSection(state);
                return;
            }
            self->blocked = s;
            note_readiness(self);
            EndCriticalSection(state);
        }
    }
    const int32_t state = StartCriticalSection();
    *s = *s - 1;
    if (*s < 0) {
        tcb_t* const self = CurrentlyRunningThread;
        self->blocked = s;
        note_readiness(self);
        cpu_enable_interrupts();
        StartContextSwitch();
        // With no thread ready the scheduler falls back to the head of the
        // ring, which may be this thread: it stays here until a signal comes.
        while (volatile_read(self->blocked) != nullptr) {
        }
    }
    EndCriticalSection(state);
}

// Releases a unit; readies one waiter if there is any.
// Called from: threads, periodic events and interrupt handlers.
void ZOLKA_SignalSemaphore(semaphore_t* s)
{
    const int32_t state = StartCriticalSection();
    *s = *s + 1;
    if constexpr (zolka::kBuild.semaphores == zolka_rules::Semaphores::Spinning) {
        // A release that another thread spins for ends the releaser's turn.
        // Without it a holder whose turns always end at the same point of its
        // loop (the tick and the loop keep step) could hold the lock at every
        // switch, and the spinners would never get it.
        tcb_t* t = CurrentlyRunningThread->next;
        for (uint32_t i = 0; i < zolka::kThreadSlots && t != CurrentlyRunningThread; ++i, t = t->next) {
            if (t->blocked == s) {
                StartContextSwitch();
                break;
            }
        }
    }
    if (zolka::kBuild.semaphores == zolka_rules::Semaphores::Blocking && *s <= 0) {
        tcb_t* t = CurrentlyRunningThread->next;
        for (uint32_t i = 0; i < zolka::kThreadSlots; ++i, t = t->next) {
            if (t->blocked == s) {
                t->blocked = nullptr;
                note_readiness(t);
                break;
            }
        }
    }
    EndCriticalSection(state);
}
