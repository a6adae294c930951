// Periodic events, run by the tick, and interrupt events, installed into the
// kernel's RAM copy of the vector table.
#include "msp432_registers.h"
#include "kernel_internal.h"

using namespace zolka;

ptcb_t Pthread[zolka::kPeriodicEventStorage];
uint32_t NumberOfPthreads;
ptcb_t* CurrentlyRunningPeriodicThread;
// The interrupt events' handlers go into this copy. Its alignment suits VTOR, whose low address
// bits are not used.
alignas(256) uint32_t RamVectorTable[kVectorCount];

void ZOLKA_InitRamVectorTable(void)
{
    // Copies the table in use now and then points VTOR at the copy, so install_interrupt_event
    // must only run after this.
    const auto* in_use = reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(uint32_t(SCB_VTOR)));
    for (uint32_t i = 0; i < kVectorCount; ++i) {
        RamVectorTable[i] = in_use[i];
    }
    SCB_VTOR = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(RamVectorTable));
}

namespace zolka {

// Events are only ever added: slot n joins the ring just before Pthread[0], at its tail.
sched_err_code_t add_periodic_event(void (*handler)(void), uint32_t period, uint32_t first_delay)
{
    const int32_t state = StartCriticalSection();
    if (NumberOfPthreads >= zolka::kPeriodicEvents) {  // full, or a build without periodic events
        EndCriticalSection(state);
        return THREAD_LIMIT_REACHED;
    }
    const uint32_t n = NumberOfPthreads;
    ptcb_t* e = &Pthread[n];
    e->handler = handler;
    e->period = period;
    // For example, with SystemTime 100 and first_delay 5, the event in slot 2 first fires at 107.
    e->exec_time = SystemTime + first_delay + n;  // n staggers events added together
    if (n == 0) {
        e->next = e;
        e->prev = e;
    } else {
        ptcb_t* first = &Pthread[0];
        ptcb_t* last = first->prev;
        e->prev = last;
        e->next = first;
        last->next = e;
        first->prev = e;
    }
    ++NumberOfPthreads;
    EndCriticalSection(state);
    return NO_ERROR;
}

} // namespace zolka

// Each tick visits every event once, starting after the one visited last. An event fires only on
// the tick where exec_time equals SystemTime exactly.
void ZOLKA_RunPeriodicEvents(void)
{
    for (uint32_t i = 0; i < NumberOfPthreads; ++i) {
        CurrentlyRunningPeriodicThread = CurrentlyRunningPeriodicThread->next;
        ptcb_t* e = CurrentlyRunningPeriodicThread;
        if (e->exec_time == SystemTime) {
            e->exec_time = SystemTime + e->period;
            e->handler();
        }
    }
}

namespace zolka {

sched_err_code_t install_interrupt_event(void (*handler)(void), uint32_t priority, int32_t irq,
                                         const InterruptEventRange& range)
{
    const int32_t state = StartCriticalSection();
    sched_err_code_t result = NO_ERROR;
    if (irq < range.lowest_irq || irq > range.highest_irq) {
        result = static_cast<sched_err_code_t>(range.bad_irq_result);
    } else if (priority > range.highest_priority) {
        result = static_cast<sched_err_code_t>(range.bad_priority_result);  // 7 belongs to the tick and the switch
    } else {
        const auto line = static_cast<uint32_t>(irq);
        // The table starts with the core exceptions, so irq 0 takes slot kCoreExceptionCount.
        RamVectorTable[line + kCoreExceptionCount] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handler));
        // The priority goes in the byte's top three bits, so priority 3 is written as 96.
        NVIC_IPR_BYTE(line) = static_cast<uint8_t>(priority << 5);
        // Writing ones to ISER enables lines and zeros change nothing. For example, irq 35 sets
        // bit 3 of ISER(1).
        NVIC_ISER(line / 32u) = 1u << (line % 32u);
    }
    EndCriticalSection(state);
    return result;
}

} // namespace zolka
