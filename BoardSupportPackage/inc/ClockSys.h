// Processor and bus clocks at their maximum: MCLK 48 MHz, HSMCLK 24 MHz, SMCLK 12 MHz.
#pragma once
#include <cstdint>

extern "C" {
void ClockSys_SetMaxFreq(void);
uint32_t ClockSys_GetSysFreq(void);
}
