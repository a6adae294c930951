// The simulated board: the processor, its core peripherals and the MSP432
// peripheral models, powered on together.
#pragma once
#include <cstdint>

#include "bus.h"

namespace sim {

struct BoardModels;

// Resets every model and the CPU; the flash vector table is the firmware's.
void board_power_on();
BoardModels& board();

} // namespace sim
