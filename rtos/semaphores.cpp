// Counting semaphores that block their waiters.
//
// A semaphore is a signed count owned by the program: positive, free units;
// -n, n threads blocked. A blocked thread records the semaphore in its control
// block and is skipped by the scheduler until a signal clears it. The signal
// hands its unit straight to the first waiter met walking the ring from the
// signaller's successor, and does not switch. The kernel finds that waiter
// from the semaphore's waiters by ring position (kernel_internal.h), with a
// few bit operations whatever the number of threads.
#include <cstring>

#include "kernel_internal.h"

using namespace zolka;

namespace zolka {

SemaphoreWaiters wait_table[kWaitTableEntries];

namespace {

// Entries in use (with waiters or without), at most half the table, so that a
// free entry always ends a look-up.
uint32_t entries_in_use;
constexpr uint32_t kMostEntriesInUse = kWaitTableEntries / 2;
static_assert(kMostEntriesInUse >= zolka::kThreadSlots, "room for an entry per thread after a rebuild");

} // namespace

namespace {

// Gives s the free entry e.
void take_entry(SemaphoreWaiters& e, const semaphore_t* s)
{
    e.semaphore = s;
    ++entries_in_use;
}

} // namespace

SemaphoreWaiters& claim_waiters_entry(SemaphoreWaiters& free, const semaphore_t* s)
{
    SemaphoreWaiters* e = &free;
    if (entries_in_use == kMostEntriesInUse) {
        // Entries without waiters fill the table: keep only those with.
        rebuild_waiters();
        e = &waiters_entry(s);
    }
    take_entry(*e, s);
    return *e;
}

void rebuild_waiters()
{
    std::memset(wait_table, 0, sizeof wait_table);
    entries_in_use = 0;
    for (uint32_t i = 0; i < NumberOfThreads; ++i) {
        const tcb_t* const t = ring_at[i];
        if (t->blocked == nullptr) continue;
        SemaphoreWaiters& e = waiters_entry(t->blocked);
        if (e.semaphore == nullptr) take_entry(e, t->blocked);
        e.threads |= t->ring_bit;
    }
}

} // namespace zolka

namespace {

// Marks the running thread as waiting on s, with interrupts masked.
[[gnu::always_inline]] inline void start_waiting(tcb_t* self, semaphore_t* s)
{
    self->blocked = s;
    waiters_entry_claimed(s).threads |= self->ring_bit;
    note_readiness(self);
}

// Marks it as no longer waiting on s.
[[gnu::always_inline]] inline void stop_waiting(tcb_t* self, semaphore_t* s)
{
    waiters_entry(s).threads &= ~self->ring_bit;
    self->blocked = nullptr;
    note_readiness(self);
}

} // namespace

void ZOLKA_InitSemaphore(semaphore_t* s, int32_t value)
{
    const int32_t state = lock_kernel();
    *s = value;
    unlock_kernel(state);
}

void ZOLKA_WaitSemaphore(semaphore_t* s)
{
    if constexpr (zolka::kBuild.semaphores == zolka_rules::Semaphores::Spinning) {
        // Spinning: spin with interrupts open while nothing is free, then take
        // a unit; the round-robin tick moves on to the other threads meanwhile.
        // The spinner marks what it waits for, so that the holder's release
        // hands the processor on (see ZOLKA_SignalSemaphore).
        tcb_t* const self = CurrentlyRunningThread;
        for (;;) {
            const int32_t state = lock_kernel();
            if (*s > 0) {
                *s = *s - 1;
                if (self->blocked == s) stop_waiting(self, s);
                unlock_kernel(state);
                return;
            }
            if (self->blocked != s) start_waiting(self, s);
            unlock_kernel(state);
        }
    }
    const int32_t state = lock_kernel();
    *s = *s - 1;
    if (*s < 0) {
        tcb_t* const self = CurrentlyRunningThread;
        start_waiting(self, s);
        cpu_enable_interrupts();
        pend_switch();
        // With no thread ready the scheduler falls back to the head of the
        // ring, which may be this thread: it stays here until a signal comes.
        while (volatile_read(self->blocked) != nullptr) {
        }
    }
    unlock_kernel(state);
}

void ZOLKA_SignalSemaphore(semaphore_t* s)
{
    const int32_t state = lock_kernel();
    *s = *s + 1;
    if constexpr (zolka::kBuild.semaphores == zolka_rules::Semaphores::Spinning) {
        // A release that another thread spins for ends the releaser's turn.
        // Without it a holder whose turns always end at the same point of its
        // loop (the tick and the loop keep step) could hold the lock at every
        // switch, and the spinners would never get it.
        if ((waiters_entry(s).threads & ~CurrentlyRunningThread->ring_bit) != 0) pend_switch();
    } else if (*s <= 0) {
        // The first waiter met going round the ring from the signaller's
        // successor (the signaller itself last).
        SemaphoreWaiters& waiters = waiters_entry(s);
        const uint32_t bit = first_from(waiters.threads, after_running_bit());
        if (bit != 0) {
            tcb_t* const t = thread_at_bit(bit);
            waiters.threads &= ~bit;
            t->blocked = nullptr;
            note_readiness(t);
        }
    }
    unlock_kernel(state);
}
