// Digital I/O: pin direction, levels, resistors, function selection and pin
// interrupts. Ports pair up in 16-bit banks; an odd port is its bank's low
// byte, an even port the high byte, PJ stands alone.
#include "driverlib.h"
#include "msp432_registers.h"

namespace {

// Ports 1 to 11, where PJ is 11. Every public call below ignores any other port, and the readers
// then return low or zero.
bool valid_port(uint32_t port) { return port >= GPIO_PORT_P1 && port <= GPIO_PORT_PJ; }

void set_bits(uint32_t port, uint32_t offset, uint32_t pins)
{
    // Only the low eight bits of pins are used, so a mask above 0x80 has no effect on this byte
    // register.
    GPIO_PORT_REG8(port, offset) |= static_cast<uint8_t>(pins);
}

void clear_bits(uint32_t port, uint32_t offset, uint32_t pins)
{
    GPIO_PORT_REG8(port, offset) &= static_cast<uint8_t>(~pins);
}

// The two low mode bits go to SEL0 and SEL1 separately. Mode 3 sets both, and mode 0 clears both,
// which gives the pin back to plain I/O.
void select_function(uint32_t port, uint32_t pins, uint32_t mode)
{
    if (mode & 0x1u) set_bits(port, GPIO_SEL0_OFS, pins); else clear_bits(port, GPIO_SEL0_OFS, pins);
    if (mode & 0x2u) set_bits(port, GPIO_SEL1_OFS, pins); else clear_bits(port, GPIO_SEL1_OFS, pins);
}

} // namespace

void GPIO_setAsPeripheralModuleFunctionOutputPin(uint32_t port, uint32_t pins, uint32_t mode)
{
    if (!valid_port(port)) return;
    set_bits(port, GPIO_DIR_OFS, pins);
    select_function(port, pins, mode);
}

void GPIO_setAsPeripheralModuleFunctionInputPin(uint32_t port, uint32_t pins, uint32_t mode)
{
    if (!valid_port(port)) return;
    clear_bits(port, GPIO_DIR_OFS, pins);
    select_function(port, pins, mode);
}

void GPIO_setAsOutputPin(uint32_t port, uint32_t pins)
{
    if (!valid_port(port)) return;
    // Plain I/O is selected before the pin is turned into an output.
    select_function(port, pins, 0);
    set_bits(port, GPIO_DIR_OFS, pins);
}

void GPIO_setAsInputPin(uint32_t port, uint32_t pins)
{
    if (!valid_port(port)) return;
    select_function(port, pins, 0);
    clear_bits(port, GPIO_DIR_OFS, pins);
    // Clears the resistor enable, so a pin left pulled by the calls below floats again.
    clear_bits(port, GPIO_REN_OFS, pins);
}

// Input with the pin's resistor pulled up (the resistor follows the output bit).
void GPIO_setAsInputPinWithPullUpResistor(uint32_t port, uint32_t pins)
{
    if (!valid_port(port)) return;
    select_function(port, pins, 0);
    clear_bits(port, GPIO_DIR_OFS, pins);
    set_bits(port, GPIO_REN_OFS, pins);
    // With REN set on an input this write drives nothing; a 1 here picks the pull-up.
    set_bits(port, GPIO_OUT_OFS, pins);
}

void GPIO_setAsInputPinWithPullDownResistor(uint32_t port, uint32_t pins)
{
    if (!valid_port(port)) return;
    select_function(port, pins, 0);
    clear_bits(port, GPIO_DIR_OFS, pins);
    set_bits(port, GPIO_REN_OFS, pins);
    // A 0 in the output bit makes the enabled resistor pull down.
    clear_bits(port, GPIO_OUT_OFS, pins);
}

void GPIO_setOutputHighOnPin(uint32_t port, uint32_t pins)
{
    if (valid_port(port)) set_bits(port, GPIO_OUT_OFS, pins);
}

void GPIO_setOutputLowOnPin(uint32_t port, uint32_t pins)
{
    if (valid_port(port)) clear_bits(port, GPIO_OUT_OFS, pins);
}

void GPIO_toggleOutputOnPin(uint32_t port, uint32_t pins)
{
    // XOR flips each given pin. For example, OUT 0x05 toggled with 0x03 becomes 0x06.
    if (valid_port(port)) GPIO_PORT_REG8(port, GPIO_OUT_OFS) ^= static_cast<uint8_t>(pins);
}

uint8_t GPIO_getInputPinValue(uint32_t port, uint32_t pins)
{
    if (!valid_port(port)) return GPIO_INPUT_PIN_LOW;
    // High when any of the given pins reads 1. For example, pins 0x03 with IN 0x02 gives high.
    return (GPIO_PORT_REG8(port, GPIO_IN_OFS) & pins) != 0 ? GPIO_INPUT_PIN_HIGH : GPIO_INPUT_PIN_LOW;
}

void GPIO_interruptEdgeSelect(uint32_t port, uint32_t pins, uint32_t edge)
{
    if (!valid_port(port)) return;
    // Any edge value other than high-to-low selects the low-to-high edge.
    if (edge == GPIO_HIGH_TO_LOW_TRANSITION) set_bits(port, GPIO_IES_OFS, pins);
    else clear_bits(port, GPIO_IES_OFS, pins);
}

void GPIO_enableInterrupt(uint32_t port, uint32_t pins)
{
    if (valid_port(port)) set_bits(port, GPIO_IE_OFS, pins);
}

void GPIO_disableInterrupt(uint32_t port, uint32_t pins)
{
    if (valid_port(port)) clear_bits(port, GPIO_IE_OFS, pins);
}

void GPIO_clearInterruptFlag(uint32_t port, uint32_t pins)
{
    // Only the given pins' flags are cleared; other pending flags stay set.
    if (valid_port(port)) clear_bits(port, GPIO_IFG_OFS, pins);
}

uint32_t GPIO_getInterruptStatus(uint32_t port, uint32_t pins)
{
    if (!valid_port(port)) return 0;
    // Raw flags, whether or not the pin's interrupt is enabled.
    return GPIO_PORT_REG8(port, GPIO_IFG_OFS) & pins;
}

uint32_t GPIO_getEnabledInterruptStatus(uint32_t port)
{
    if (!valid_port(port)) return 0;
    // Only flags whose interrupt is enabled. For example, IFG 0x05 with IE 0x04 gives 0x04.
    return GPIO_PORT_REG8(port, GPIO_IFG_OFS) & GPIO_PORT_REG8(port, GPIO_IE_OFS);
}
