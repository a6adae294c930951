// Device interrupt numbers of the MSP432P401R (the NVIC's IRQ 0..40) and the
// size of the vector table: 16 core exceptions followed by the 41 device lines.
#pragma once
#include <cstdint>

enum IRQn_Type : int32_t {
    PSS_IRQn = 0, CS_IRQn, PCM_IRQn, WDT_A_IRQn, FPU_IRQn, FLCTL_IRQn, COMP_E0_IRQn, COMP_E1_IRQn,
    TA0_0_IRQn, TA0_N_IRQn, TA1_0_IRQn, TA1_N_IRQn, TA2_0_IRQn, TA2_N_IRQn, TA3_0_IRQn, TA3_N_IRQn,
    EUSCIA0_IRQn, EUSCIA1_IRQn, EUSCIA2_IRQn, EUSCIA3_IRQn, EUSCIB0_IRQn, EUSCIB1_IRQn, EUSCIB2_IRQn,
    EUSCIB3_IRQn, ADC14_IRQn, T32_INT1_IRQn, T32_INT2_IRQn, T32_INTC_IRQn, AES256_IRQn, RTC_C_IRQn,
    DMA_ERR_IRQn, DMA_INT3_IRQn, DMA_INT2_IRQn, DMA_INT1_IRQn, DMA_INT0_IRQn, PORT1_IRQn, PORT2_IRQn,
    PORT3_IRQn, PORT4_IRQn, PORT5_IRQn, PORT6_IRQn,
};

constexpr uint32_t kCoreExceptionCount = 16;
constexpr uint32_t kDeviceIrqCount = 41;
constexpr uint32_t kVectorCount = kCoreExceptionCount + kDeviceIrqCount; // 57
static_assert(PORT6_IRQn == 40, "the device has 41 interrupt lines");
