// Board support package: bring-up and the board's services.
#pragma once
#include <cstdint>

#include "AsciiLib.h"
#include "BackChannel.h"
#include "ClockSys.h"
#include "Joystick.h"
#include "delay.h"

extern "C" {
// Brings the board from reset to the state every program relies on, in the
// order the image's bsp_settings.h names (kBringUp). Called once, by
// ZOLKA_Init, before any thread exists.
void BSP_InitBoard(void);
}
