// Floating-point unit: coprocessor access and automatic state preservation.
#include "cpu_core.h"
#include "driverlib.h"
#include "msp432_registers.h"

void FPU_enableModule(void)
{
    SCB_CPACR |= SCB_CPACR_CP10_CP11_FULL;
    cpu_barrier();
}

// Exception frames become basic frames: the floating-point registers are no
// longer saved on exception entry, so every thread shares them.
void FPU_disableStacking(void)
{
    FPU_FPCCR &= ~(FPU_FPCCR_ASPEN | FPU_FPCCR_LSPEN);
}
