// Interrupt controller calls by the driver library's interrupt numbers: 16 + n
// stands for device interrupt line n; the numbers below 16 are core exceptions.
#include "cpu_core.h"
#include "driverlib.h"
#include "msp432_registers.h"

namespace {
bool device_line(uint32_t interrupt_number)
{
    return interrupt_number >= kCoreExceptionCount && interrupt_number < kVectorCount;
}
} // namespace

void Interrupt_enableInterrupt(uint32_t interrupt_number)
{
    if (device_line(interrupt_number)) __NVIC_EnableIRQ(static_cast<IRQn_Type>(interrupt_number - kCoreExceptionCount));
}

void Interrupt_disableInterrupt(uint32_t interrupt_number)
{
    if (device_line(interrupt_number)) __NVIC_DisableIRQ(static_cast<IRQn_Type>(interrupt_number - kCoreExceptionCount));
}

// Writes the priority byte as given; the device keeps its top three bits.
void Interrupt_setPriority(uint32_t interrupt_number, uint8_t priority)
{
    if (device_line(interrupt_number)) {
        NVIC_IPR_BYTE(interrupt_number - kCoreExceptionCount) = priority;
    } else if (interrupt_number >= 4 && interrupt_number < kCoreExceptionCount) {
        SCB_SHPR_BYTE(interrupt_number) = priority;
    }
}

bool Interrupt_enableMaster(void)
{
    const bool was_masked = cpu_get_primask() != 0;
    cpu_enable_interrupts();
    return was_masked;
}

bool Interrupt_disableMaster(void)
{
    const bool was_masked = cpu_get_primask() != 0;
    cpu_disable_interrupts();
    return was_masked;
}
