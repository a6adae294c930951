// The kernel's Cortex-M4F port, C side: what a new thread needs besides its
// initial frame, and the record of each slot's last EXC_RETURN.
#include <cstdint>

#include "port/port.h"
#include "zolka_core.h"

extern "C" {

// The EXC_RETURN each slot's thread last left the processor with: 0xFFFFFFF9
// (thread mode, MSP, basic frame) or 0xFFFFFFE9 (extended frame, the thread
// has FPU context). The switch resumes a thread with the EXC_RETURN saved on
// its own stack; this record only lets tests and a debugger see it by slot.
uint32_t PortExcReturn[zolka::kThreadSlots];

} // extern "C"

// A new thread is entered through a basic frame (its initial frame has no FPU part).
void Port_ThreadPrepared(uint32_t slot)
{
    PortExcReturn[slot] = kExcReturnThreadMspBasic;
    threadControlBlocks[slot].exc_return_record = &PortExcReturn[slot];
}
