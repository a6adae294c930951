// Heatqueue's board support: LEDs last; a unit outside 0..2 keeps the last address; a pause before the LEDs go off.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{
    .bring_up = BringUp::LedsLast,
    .led_driver = LedDriver::InterfaceB,
    .led_writes = {.address = LedAddress::KeepPrevious, .ready_before_register = true, .pause_before_off = true},
};
} // namespace bsp_settings
