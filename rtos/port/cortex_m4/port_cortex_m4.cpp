// The kernel's Cortex-M4F port, C side: the bookkeeping half of the context
// switch (context_switch.S does the register work) and the per-slot exception
// return values that tell a suspended thread's frame type.
#include <cstdint>

#include "port/port.h"
#include "zolka.h"

extern "C" {

// EXC_RETURN to resume each slot's thread with: 0xFFFFFFF9 (thread mode, MSP,
// basic frame) or 0xFFFFFFE9 (extended frame, the thread has FPU context).
uint32_t PortExcReturn[zolka::kThreadSlots];

uint64_t Port_SwitchContext(int32_t* sp, uint32_t exc_return);

} // extern "C"

namespace {
constexpr uint32_t kExcReturnThreadMspBasic = 0xFFFFFFF9u;

uint32_t slot_of(const tcb_t* t) { return static_cast<uint32_t>(t - threadControlBlocks); }
} // namespace

// A new thread is entered through a basic frame (its initial frame has no FPU part).
void Port_ThreadPrepared(uint32_t slot)
{
    PortExcReturn[slot] = kExcReturnThreadMspBasic;
}

// Called by PendSV_Handler with interrupts masked, after the running thread's
// r4-r11 (and s16-s31) are on its stack: records where its context is, lets
// the scheduler choose, and hands back the chosen thread's saved sp (low word,
// r0) and EXC_RETURN (high word, r1).
uint64_t Port_SwitchContext(int32_t* sp, uint32_t exc_return)
{
    tcb_t* const running = CurrentlyRunningThread;
    running->sp = sp;
    PortExcReturn[slot_of(running)] = exc_return;
    ZOLKA_RunScheduler();
    tcb_t* const next = CurrentlyRunningThread;
    const auto next_sp = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(next->sp));
    return (static_cast<uint64_t>(PortExcReturn[slot_of(next)]) << 32) | next_sp;
}
