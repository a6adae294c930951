// Chomper's board support: as Paddleduo's, display without pen interrupt.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{
    .bring_up = BringUp::LedsFirstDisplayWithoutPen,
    .led_driver = LedDriver::InterfaceB,
    .led_writes = {.end = LedCallEnd::CountAfterStop, .control_bit_by_bit = true},
};
} // namespace bsp_settings
