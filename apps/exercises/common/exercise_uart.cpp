#include "exercise_uart.h"

#include "BackChannel.h"

// The back channel's own settings: the exercises print on the same port.
const eUSCI_UART_Config& Uart115200Config = backChannelUart115200Config;

void uartInit(void)
{
    GPIO_setAsPeripheralModuleFunctionInputPin(GPIO_PORT_P1, GPIO_PIN2 | GPIO_PIN3, GPIO_PRIMARY_MODULE_FUNCTION);
    CS_setDCOCenteredFrequency(CS_DCO_FREQUENCY_12);
    UART_initModule(EUSCI_A0_BASE, &Uart115200Config);
    UART_enableModule(EUSCI_A0_BASE);
}

void uartTransmitString(const char* s)
{
    for (; *s != 0; ++s) {
        UART_transmitData(EUSCI_A0_BASE, static_cast<uint8_t>(*s));
    }
}
