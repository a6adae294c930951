// Busy-wait delays: milliseconds by counted loop, microseconds on Timer32.
#pragma once
#include <cstdint>

extern "C" {
void DelayMs(uint32_t ulClockMS);
void delay_init(void);
void delay(uint32_t duration_us);
}
