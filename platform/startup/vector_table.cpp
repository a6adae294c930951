/*
 * Builds the static table of exception and interrupt entry points that the core reads from the
 * .isr_vector section. Every handler name is declared as a weak alias of Default_Handler, so a
 * program that defines a function of that name replaces the alias at link time, and any it leaves
 * out ends in the endless loop. The table starts with the initial stack pointer, then
 * Reset_Handler, the core exceptions and the device interrupts.
 */
#include "vector_table.h"

#include <cstdint>

extern "C" {

// An exception or interrupt nobody handles stops here, where a debugger sees it.
void Default_Handler(void)
{
    // The loop body is empty and the handler never returns, so the faulting or interrupted code
    // does not resume.
    for (;;) {
    }
}

// weak lets a strong definition elsewhere win at link time; alias gives each name
// Default_Handler's address until then.
#define WEAK_DEFAULT __attribute__((weak, alias("Default_Handler")))
void NMI_Handler(void) WEAK_DEFAULT;
void HardFault_Handler(void) WEAK_DEFAULT;
void MemManage_Handler(void) WEAK_DEFAULT;
void BusFault_Handler(void) WEAK_DEFAULT;
void UsageFault_Handler(void) WEAK_DEFAULT;
void SVC_Handler(void) WEAK_DEFAULT;
void DebugMon_Handler(void) WEAK_DEFAULT;
void PendSV_Handler(void) WEAK_DEFAULT;
void SysTick_Handler(void) WEAK_DEFAULT;
void PSS_IRQHandler(void) WEAK_DEFAULT;
void CS_IRQHandler(void) WEAK_DEFAULT;
void PCM_IRQHandler(void) WEAK_DEFAULT;
void WDT_A_IRQHandler(void) WEAK_DEFAULT;
void FPU_IRQHandler(void) WEAK_DEFAULT;
void FLCTL_IRQHandler(void) WEAK_DEFAULT;
void COMP_E0_IRQHandler(void) WEAK_DEFAULT;
void COMP_E1_IRQHandler(void) WEAK_DEFAULT;
void TA0_0_IRQHandler(void) WEAK_DEFAULT;
void TA0_N_IRQHandler(void) WEAK_DEFAULT;
void TA1_0_IRQHandler(void) WEAK_DEFAULT;
void TA1_N_IRQHandler(void) WEAK_DEFAULT;
void TA2_0_IRQHandler(void) WEAK_DEFAULT;
void TA2_N_IRQHandler(void) WEAK_DEFAULT;
void TA3_0_IRQHandler(void) WEAK_DEFAULT;
void TA3_N_IRQHandler(void) WEAK_DEFAULT;
void EUSCIA0_IRQHandler(void) WEAK_DEFAULT;
void EUSCIA1_IRQHandler(void) WEAK_DEFAULT;
void EUSCIA2_IRQHandler(void) WEAK_DEFAULT;
void EUSCIA3_IRQHandler(void) WEAK_DEFAULT;
void EUSCIB0_IRQHandler(void) WEAK_DEFAULT;
void EUSCIB1_IRQHandler(void) WEAK_DEFAULT;
void EUSCIB2_IRQHandler(void) WEAK_DEFAULT;
void EUSCIB3_IRQHandler(void) WEAK_DEFAULT;
void ADC14_IRQHandler(void) WEAK_DEFAULT;
void T32_INT1_IRQHandler(void) WEAK_DEFAULT;
void T32_INT2_IRQHandler(void) WEAK_DEFAULT;
void T32_INTC_IRQHandler(void) WEAK_DEFAULT;
void AES256_IRQHandler(void) WEAK_DEFAULT;
void RTC_C_IRQHandler(void) WEAK_DEFAULT;
void DMA_ERR_IRQHandler(void) WEAK_DEFAULT;
void DMA_INT3_IRQHandler(void) WEAK_DEFAULT;
void DMA_INT2_IRQHandler(void) WEAK_DEFAULT;
void DMA_INT1_IRQHandler(void) WEAK_DEFAULT;
void DMA_INT0_IRQHandler(void) WEAK_DEFAULT;
void PORT1_IRQHandler(void) WEAK_DEFAULT;
void PORT2_IRQHandler(void) WEAK_DEFAULT;
void PORT3_IRQHandler(void) WEAK_DEFAULT;
void PORT4_IRQHandler(void) WEAK_DEFAULT;
void PORT5_IRQHandler(void) WEAK_DEFAULT;
void PORT6_IRQHandler(void) WEAK_DEFAULT;

#if defined(ZOLKA_TARGET_SIM)
#define INITIAL_STACK_POINTER nullptr  // the simulator gives main its own host stack
#else
// Defined by the linker script; only its address is taken, as the top of the stack.
extern uint32_t __StackTop;
#define INITIAL_STACK_POINTER reinterpret_cast<InterruptVector>(&__StackTop)
#endif

// The entry's position is its vector number, so an entry moved out of place would run under the
// wrong exception. The nullptr entries fill the reserved core slots, positions 7 to 10 and 13.
// used keeps the table from being discarded even if no code refers to it.
__attribute__((section(".isr_vector"), used)) const InterruptVector interruptVectors[kVectorCount] = {
    INITIAL_STACK_POINTER, Reset_Handler, NMI_Handler, HardFault_Handler, MemManage_Handler, BusFault_Handler,
    UsageFault_Handler, nullptr, nullptr, nullptr, nullptr, SVC_Handler, DebugMon_Handler, nullptr,
    PendSV_Handler, SysTick_Handler,
    PSS_IRQHandler, CS_IRQHandler, PCM_IRQHandler, WDT_A_IRQHandler, FPU_IRQHandler, FLCTL_IRQHandler,
    COMP_E0_IRQHandler, COMP_E1_IRQHandler, TA0_0_IRQHandler, TA0_N_IRQHandler, TA1_0_IRQHandler,
    TA1_N_IRQHandler, TA2_0_IRQHandler, TA2_N_IRQHandler, TA3_0_IRQHandler, TA3_N_IRQHandler,
    EUSCIA0_IRQHandler, EUSCIA1_IRQHandler, EUSCIA2_IRQHandler, EUSCIA3_IRQHandler, EUSCIB0_IRQHandler,
    EUSCIB1_IRQHandler, EUSCIB2_IRQHandler, EUSCIB3_IRQHandler, ADC14_IRQHandler, T32_INT1_IRQHandler,
    T32_INT2_IRQHandler, T32_INTC_IRQHandler, AES256_IRQHandler, RTC_C_IRQHandler, DMA_ERR_IRQHandler,
    DMA_INT3_IRQHandler, DMA_INT2_IRQHandler, DMA_INT1_IRQHandler, DMA_INT0_IRQHandler, PORT1_IRQHandler,
    PORT2_IRQHandler, PORT3_IRQHandler, PORT4_IRQHandler, PORT5_IRQHandler, PORT6_IRQHandler,
};

} // extern "C"
