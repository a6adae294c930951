#include "uart_console.h"

#include "BackChannel.h"

// The back channel's own settings: the programs print on the same port.
const eUSCI_UART_Config& Uart115200Config = backChannelUart115200Config;

void uartInit(void)
{
    CS_setDCOCenteredFrequency(CS_DCO_FREQUENCY_12);
    BackChannelInit();   // P1.2 and P1.3 to the UART, the module set up with Uart115200Config and enabled
}

void uartTransmitString(const char* s)
{
    for (; *s != 0; ++s) {
        UART_transmitData(EUSCI_A0_BASE, static_cast<uint8_t>(*s));
    }
}
