// SystemInit: the first thing the reset handler calls, before static data is
// relied on. Floating-point access on (the kernel's threads use the FPU), the
// watchdog held so bring-up has time, and the reset clock (DCO at 3 MHz) kept.
#include "cpu_core.h"
#include "msp432_registers.h"
#include "vector_table.h"

void SystemInit(void)
{
    SCB_CPACR |= SCB_CPACR_CP10_CP11_FULL;
    cpu_barrier();
    WDT_A_CTL = WDT_A_CTL_PW | WDT_A_CTL_HOLD;
}
