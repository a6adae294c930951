// The programs' own serial console (the exercises', golf's) on eUSCI_A0 (115200 baud, the
// back channel's settings): a set-up and a routine that sends a string.
#pragma once
#include "driverlib.h"

extern "C" {
// The back channel's settings, under the name the exercises use.
extern const eUSCI_UART_Config& Uart115200Config;

// P1.2 and P1.3 to the UART, the DCO to its 12 MHz centre (no clock in use
// is taken from it after bring-up), the module set up and enabled.
// Called from: main, before the threads run.
void uartInit(void);
// Sends the bytes of s up to its terminating zero, each waiting for the
// transmitter. Called from: threads and periodic events.
void uartTransmitString(const char* s);
}
