// Paddleduo's board support: LEDs first, display with pen interrupt; the control word set bit by bit, an empty count after each stop.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{
    .bring_up = BringUp::LedsFirstDisplayWithPen,
    .led_driver = LedDriver::InterfaceB,
    .led_writes = {.end = LedCallEnd::CountAfterStop, .control_bit_by_bit = true},
};
} // namespace bsp_settings
