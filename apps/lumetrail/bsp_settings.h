// Lumetrail's board support: LEDs then the display; four separate transfers, any unit but 1 and 2 blue.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{
    .bring_up = BringUp::LedsThenDisplay,
    .led_driver = LedDriver::InterfaceB,
    .led_writes = {.address = LedAddress::RedGreenElseBlue, .transfer = LedTransfer::FourSeparate, .ready_before_register = true, .control_word = led_bus::kControlWordNoSync},
};
} // namespace bsp_settings
