// Board support package: bring-up and the board's services.
#pragma once
#include <cstdint>

#include "ClockSys.h"
#include "delay.h"

extern "C" {
// Brings the board from reset to the state every program relies on.
// Called once, by ZOLKA_Init, before any thread exists.
void BSP_InitBoard(void);
}
