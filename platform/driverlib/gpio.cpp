// Digital I/O: pin function selection. Ports pair up in 16-bit banks; an odd
// port is its bank's low byte, an even port the high byte, PJ stands alone.
#include "driverlib.h"
#include "msp432_registers.h"

namespace {

// Address of a port's 8-bit register at the given bank offset.
uint32_t port_register(uint32_t port, uint32_t offset)
{
    if (port == GPIO_PORT_PJ) {
        return GPIO_PJ_BASE + offset;
    }
    const uint32_t index = port - 1;
    return GPIO_PA_BASE + (index / 2u) * 0x20u + offset + (index % 2u);
}

void select_function(uint32_t port, uint32_t pins, uint32_t mode)
{
    const auto bits = static_cast<uint8_t>(pins);
    auto sel0 = HW_REG8(port_register(port, GPIO_SEL0_OFS));
    auto sel1 = HW_REG8(port_register(port, GPIO_SEL1_OFS));
    if (mode & 0x1u) sel0 |= bits; else sel0 &= static_cast<uint8_t>(~bits);
    if (mode & 0x2u) sel1 |= bits; else sel1 &= static_cast<uint8_t>(~bits);
}

bool valid_port(uint32_t port) { return port >= GPIO_PORT_P1 && port <= GPIO_PORT_PJ; }

} // namespace

void GPIO_setAsPeripheralModuleFunctionOutputPin(uint32_t port, uint32_t pins, uint32_t mode)
{
    if (!valid_port(port)) return;
    HW_REG8(port_register(port, GPIO_DIR_OFS)) |= static_cast<uint8_t>(pins);
    select_function(port, pins, mode);
}

void GPIO_setAsPeripheralModuleFunctionInputPin(uint32_t port, uint32_t pins, uint32_t mode)
{
    if (!valid_port(port)) return;
    HW_REG8(port_register(port, GPIO_DIR_OFS)) &= static_cast<uint8_t>(~pins);
    select_function(port, pins, mode);
}
