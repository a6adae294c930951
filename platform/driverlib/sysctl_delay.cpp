// SysCtlDelay: count iterations of a decrement and a conditional branch, three
// processor cycles each, so delays derived from MCLK are exact.
#include "driverlib.h"

#if defined(ZOLKA_TARGET_SIM)
#include "simulator_calls.h"

void SysCtlDelay(uint32_t count)
{
    // The simulated CPU spends the loop's exact cycle count; interrupts and
    // the tick still preempt it part way, as on the chip.
    sim_cpu_spin(3ull * count);
}
#else
__attribute__((naked, noinline)) void SysCtlDelay([[maybe_unused]] uint32_t count)
{
    __asm volatile(
        "1: subs r0, #1\n"
        "   bne 1b\n"
        "   bx lr\n");
}
#endif
