// The static vector table: the initial stack pointer, the core exceptions and
// the 41 device interrupts. Handlers a program does not define fall back to
// Default_Handler.
#pragma once
#include "irq_numbers.h"

extern "C" {
using InterruptVector = void (*)(void);
extern const InterruptVector interruptVectors[kVectorCount];
void Default_Handler(void);
void Reset_Handler(void);
void SystemInit(void);
}
