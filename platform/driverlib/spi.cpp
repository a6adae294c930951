// eUSCI_B in SPI master mode: clock, frame format and polled byte exchange.
// A module is named by its register block.
#include "driverlib.h"
#include "msp432_registers.h"

namespace {

// The smallest whole divider that keeps the bit clock at or below the one asked for.
uint16_t bit_clock_divider(uint32_t source_hz, uint32_t desired_hz)
{
    if (desired_hz == 0) return 0xFFFF;
    uint32_t divider = (source_hz + desired_hz - 1) / desired_hz;
    if (divider == 0) divider = 1;
    if (divider > 0xFFFF) divider = 0xFFFF;
    return static_cast<uint16_t>(divider);
}

} // namespace

// Programs the port while it is held in reset and leaves it there; the caller
// releases it with SPI_enableModule. Refuses a source clock slower than the
// bit clock asked for, or an unknown clock source.
bool SPI_initMaster(uint32_t module, const eUSCI_SPI_MasterConfig* config)
{
    if (config->selectClockSource != EUSCI_B_SPI_CLOCKSOURCE_SMCLK &&
        config->selectClockSource != EUSCI_B_SPI_CLOCKSOURCE_ACLK) {
        return false;
    }
    if (config->desiredSpiClock == 0 || config->clockSourceFrequency < config->desiredSpiClock) {
        return false;
    }
    UCB_CTLW0(module) = UCB_CTLW0_SWRST;
    UCB_CTLW0(module) = static_cast<uint16_t>(UCB_CTLW0_SWRST | UCB_CTLW0_MST | UCB_CTLW0_SYNC |
                                              (config->selectClockSource & UCB_CTLW0_SSEL_MASK) |
                                              (config->msbFirst & UCB_CTLW0_SPI_MSB) |
                                              (config->clockPhase & UCB_CTLW0_CKPH) |
                                              (config->clockPolarity & UCB_CTLW0_CKPL) |
                                              (config->spiMode & UCB_CTLW0_MODE_MASK));
    UCB_BRW(module) = bit_clock_divider(config->clockSourceFrequency, config->desiredSpiClock);
    return true;
}

// A new divider takes effect only while the port is held in reset.
void SPI_changeMasterClock(uint32_t module, uint32_t clockSourceFrequency, uint32_t desiredSpiClock)
{
    const uint16_t ctlw0 = UCB_CTLW0(module);
    UCB_CTLW0(module) = static_cast<uint16_t>(ctlw0 | UCB_CTLW0_SWRST);
    UCB_BRW(module) = bit_clock_divider(clockSourceFrequency, desiredSpiClock);
    UCB_CTLW0(module) = ctlw0;
}

void SPI_enableModule(uint32_t module) { UCB_CTLW0(module) &= static_cast<uint16_t>(~UCB_CTLW0_SWRST); }

void SPI_disableModule(uint32_t module) { UCB_CTLW0(module) |= UCB_CTLW0_SWRST; }

// Hands the transmitter a byte; the exchange starts at once when the shift
// register is free. The caller waits with SPI_isBusy before taking the reply.
void SPI_transmitData(uint32_t module, uint_fast8_t data) { UCB_TXBUF(module) = static_cast<uint16_t>(data); }

uint8_t SPI_receiveData(uint32_t module) { return static_cast<uint8_t>(UCB_RXBUF(module)); }

uint_fast8_t SPI_isBusy(uint32_t module)
{
    return (UCB_STATW(module) & UCB_STATW_SPI_BUSY) ? EUSCI_B_SPI_BUSY : EUSCI_B_SPI_NOT_BUSY;
}
