// Inkrelay's board support: LEDs last; waits for the stop to be seen, bus divisor from SMCLK.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{
    .bring_up = BringUp::LedsLast,
    .led_driver = LedDriver::InterfaceB,
    .led_writes = {.ready_before_register = true, .end = LedCallEnd::WaitStopSeen, .control_word = led_bus::kControlWordSmclk3, .divisor_from_smclk = true},
};
} // namespace bsp_settings
