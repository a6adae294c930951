// What the kernel's own sources share and the programs do not call.
#pragma once
#include "zolka.h"

namespace zolka {

using namespace zolka_rules;
constexpr Priorities kPriorities = zolka::kBuild.priorities;

// A thread is ready when it is neither asleep nor blocked on a semaphore.
inline bool is_ready(const tcb_t* t) { return t->blocked == nullptr && t->asleep == 0; }

// True when priority a is strictly more urgent than b, in the build's numbering.
inline bool more_urgent(uint8_t a, uint8_t b)
{
    if constexpr (kPriorities == Priorities::HigherIsMoreUrgent) {
        return a > b;
    } else {
        return a < b;
    }
}

// The thread a scheduler falls back on when it finds nothing to choose: the
// running thread, unless it was just killed.
inline tcb_t* running_or_head()
{
    tcb_t* const running = CurrentlyRunningThread;
    return running->alive ? running : head;
}

// Marks a thread dead and takes it out of the ring (its own links stay, so a
// running victim still points into the ring until the switch). Requests the
// switch when the victim is running. Called with interrupts masked.
void unlink_killed(tcb_t* victim);

// Installs an interrupt handler after the build's checks of number and priority.
sched_err_code_t install_interrupt_event(void (*handler)(void), uint32_t priority, int32_t irq,
                                         const InterruptEventRange& range);

} // namespace zolka
