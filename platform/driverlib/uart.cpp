// eUSCI_A in UART mode: frame format and baud-rate set-up from a configuration
// table, and polled transmission. A module is named by its register block.
#include "driverlib.h"
#include "msp432_registers.h"

// Programs the port while it is held in reset and leaves it there; the
// caller releases it with UART_enableModule.
bool UART_initModule(uint32_t module, const eUSCI_UART_Config* config)
{
    UCA_CTLW0(module) = UCA_CTLW0_SWRST;
    uint16_t ctlw0 = static_cast<uint16_t>(UCA_CTLW0_SWRST | (config->selectClockSource & UCA_CTLW0_SSEL_MASK) |
                                           config->msborLsbFirst | config->numberofStopBits | config->uartMode);
    if (config->parity != EUSCI_A_UART_NO_PARITY) {
        ctlw0 |= UCA_CTLW0_PEN;
        if (config->parity == EUSCI_A_UART_EVEN_PARITY) ctlw0 |= UCA_CTLW0_PAR;
    }
    UCA_CTLW0(module) = ctlw0;
    UCA_BRW(module) = static_cast<uint16_t>(config->clockPrescalar);
    UCA_MCTLW(module) = static_cast<uint16_t>((config->secondModReg << 8) | ((config->firstModReg & 0xFu) << 4) |
                                              (config->overSampling ? UCA_MCTLW_OS16 : 0u));
    return true;
}

void UART_enableModule(uint32_t module) { UCA_CTLW0(module) &= static_cast<uint16_t>(~UCA_CTLW0_SWRST); }

void UART_disableModule(uint32_t module) { UCA_CTLW0(module) |= UCA_CTLW0_SWRST; }

// Waits until the transmitter can take a byte, then hands it the byte. With
// the transmit interrupt enabled the handler owns that flag, so no wait.
void UART_transmitData(uint32_t module, uint8_t data)
{
    if ((UCA_IE(module) & UCA_IFG_TXIFG) == 0) {
        while ((UCA_IFG(module) & UCA_IFG_TXIFG) == 0) {
        }
    }
    UCA_TXBUF(module) = data;
}
