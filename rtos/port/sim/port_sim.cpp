// The kernel's port to the simulated CPU: the same entry points as the
// Cortex-M4F port, with host stacks in place of the chip's stack frames.
//
// A thread's context is its host stack, suspended inside this context switch;
// the kernel's initial frame still tells where a new thread starts (its pc
// word) and where it goes when its entry function returns (its lr word).
#include "cpu_core.h"
#include "kernel_internal.h"
#include "msp432_registers.h"
#include "port/port.h"
#include "simulator_calls.h"

namespace {

uint32_t slot_of(const tcb_t* t) { return static_cast<uint32_t>(t - threadControlBlocks); }

using ThreadFunction = void (*)(void);

ThreadFunction frame_function(const tcb_t* t, uint32_t word)
{
    return reinterpret_cast<ThreadFunction>(static_cast<uintptr_t>(static_cast<uint32_t>(t->sp[word])));
}

} // namespace

void Port_ThreadPrepared(uint32_t slot)
{
    sim_thread_prepare(slot, zolka::kStackWords * sizeof(int32_t));
}

void ZOLKA_Start(tcb_t* first)
{
    cpu_disable_interrupts();
    sim_thread_start_first(slot_of(first), frame_function(first, kFramePcWord), frame_function(first, kFrameLrWord),
                           first->name);
}

// The context switch: the running thread stays suspended here until the
// scheduler chooses it again.
void PendSV_Handler(void)
{
    // Switch only from thread code: where the switch is more urgent than an
    // interrupt event it may preempt that event's handler, whose frames sit
    // on the running thread's stack. The next tick switches instead.
    if ((SCB_ICSR & SCB_ICSR_RETTOBASE) == 0) {
        return;
    }
    cpu_disable_interrupts();
#if defined(ZOLKA_KERNEL_CHECKS)
    // The choice is checked while the leaving thread is still the running one.
    tcb_t* const leaving = CurrentlyRunningThread;
    zolka::choose_next_thread();
    tcb_t* const chosen = CurrentlyRunningThread;
    CurrentlyRunningThread = leaving;
    CurrentlyRunningThread = zolka_check_switch(chosen);
#else
    zolka::choose_next_thread();
#endif
    tcb_t* const next = CurrentlyRunningThread;
    sim_thread_switch(slot_of(next), frame_function(next, kFramePcWord), frame_function(next, kFrameLrWord),
                      next->name);
    cpu_enable_interrupts();
}

#if defined(ZOLKA_KERNEL_CHECKS)
void zolka_kernel_check_failed(const char* what)
{
    sim_kernel_check_failed(what);
}
#endif
