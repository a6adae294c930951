// eUSCI_B in I2C master mode: set-up from a configuration, start, stop and
// byte moves, and the interrupt enable and flag registers. A module is named
// by its register block (EUSCI_B1_BASE, ...).
#include "driverlib.h"
#include "msp432_registers.h"

namespace {

// A polled wait for the transmitter gives up after this many polls. A byte
// at 400 kHz is 22.5 us, about 1100 processor cycles at 48 MHz, and a poll
// costs at least three, so this is a few byte times: long enough for any
// byte in flight, short enough that a bus held after a not-acknowledge (the
// transmitter then never frees) does not keep the caller, which may be the
// bus interrupt itself, for more than a fraction of a millisecond.
constexpr uint32_t kTransmitterPolls = 1000;

void wait_transmitter_free(uint32_t module)
{
    for (uint32_t polls = 0; polls < kTransmitterPolls && (UCB_IFG(module) & UCB_IFG_TXIFG0) == 0; ++polls) {
    }
}

// With the transmit interrupt enabled the handler owns the transmit flag and
// calls only when the transmitter is free: no wait then.
bool transmit_interrupt_enabled(uint32_t module) { return (UCB_IE(module) & UCB_IFG_TXIFG0) != 0; }

} // namespace

void I2C_initMaster(uint32_t module, const eUSCI_I2C_MasterConfig* config)
{
    UCB_CTLW0(module) |= UCB_CTLW0_SWRST;
    UCB_CTLW0(module) = static_cast<uint16_t>(UCB_CTLW0_SWRST | UCB_CTLW0_MST | UCB_CTLW0_MODE_I2C | UCB_CTLW0_SYNC |
                                              (config->selectClockSource & 0xC0u));
    UCB_CTLW1(module) = static_cast<uint16_t>(config->autoSTOPGeneration & UCB_CTLW1_ASTP_MASK);
    UCB_TBCNT(module) = config->byteCounterThreshold;
    const uint32_t divisor = config->dataRate != 0 ? config->i2cClk / config->dataRate : 0;
    UCB_BRW(module) = static_cast<uint16_t>(divisor);
}

void I2C_enableModule(uint32_t module) { UCB_CTLW0(module) &= static_cast<uint16_t>(~UCB_CTLW0_SWRST); }

void I2C_disableModule(uint32_t module) { UCB_CTLW0(module) |= UCB_CTLW0_SWRST; }

void I2C_setSlaveAddress(uint32_t module, uint_fast16_t slaveAddress)
{
    UCB_I2CSA(module) = static_cast<uint16_t>(slaveAddress & 0x3FFu);
}

uint_fast8_t I2C_isBusBusy(uint32_t module)
{
    return (UCB_STATW(module) & UCB_STATW_BBUSY) != 0 ? EUSCI_B_I2C_BUS_BUSY : EUSCI_B_I2C_BUS_NOT_BUSY;
}

// The transmit interrupt is held off while the start goes out, so that the
// first byte is written here and not by the handler.
void I2C_masterSendMultiByteStart(uint32_t module, uint8_t txData)
{
    const uint16_t enabled = UCB_IE(module);
    UCB_IE(module) = static_cast<uint16_t>(enabled & ~UCB_IFG_TXIFG0);
    UCB_CTLW0(module) |= static_cast<uint16_t>(UCB_CTLW0_TR | UCB_CTLW0_TXSTT);
    wait_transmitter_free(module);
    UCB_TXBUF(module) = txData;
    UCB_IE(module) = enabled;
}

void I2C_masterSendMultiByteNext(uint32_t module, uint8_t txData)
{
    if (!transmit_interrupt_enabled(module)) wait_transmitter_free(module);
    UCB_TXBUF(module) = txData;
}

void I2C_masterSendMultiByteStop(uint32_t module)
{
    if (!transmit_interrupt_enabled(module)) wait_transmitter_free(module);
    UCB_CTLW0(module) |= UCB_CTLW0_TXSTP;
}

void I2C_masterReceiveStart(uint32_t module)
{
    UCB_CTLW0(module) = static_cast<uint16_t>((UCB_CTLW0(module) & ~UCB_CTLW0_TR) | UCB_CTLW0_TXSTT);
}

uint8_t I2C_masterReceiveMultiByteNext(uint32_t module) { return static_cast<uint8_t>(UCB_RXBUF(module)); }

void I2C_enableInterrupt(uint32_t module, uint_fast16_t mask) { UCB_IE(module) |= static_cast<uint16_t>(mask); }

void I2C_disableInterrupt(uint32_t module, uint_fast16_t mask)
{
    UCB_IE(module) &= static_cast<uint16_t>(~mask);
}

void I2C_clearInterruptFlag(uint32_t module, uint_fast16_t mask)
{
    UCB_IFG(module) &= static_cast<uint16_t>(~mask);
}

uint_fast16_t I2C_getInterruptStatus(uint32_t module, uint16_t mask) { return UCB_IFG(module) & mask; }

uint_fast16_t I2C_getEnabledInterruptStatus(uint32_t module) { return UCB_IFG(module) & UCB_IE(module); }
