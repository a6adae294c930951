// Tiltbox's board support: every sensor started (the squares follow the
// inertial sensor's tilt), then the LEDs off with Rallyon's LED driver.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{
    .bring_up = BringUp::LedsLast,
    .led_driver = LedDriver::InterfaceB,
    .led_writes = {.address = LedAddress::Listed, .transfer = LedTransfer::FourRepeatedStarts, .control_word = led_bus::kControlWordSmclk3, .dimmable = true},
};
} // namespace bsp_settings
