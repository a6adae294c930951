// Heatlog's board support: LEDs last; calls do not wait for their stop; red, blue, green switched off.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{
    .bring_up = BringUp::LedsLast,
    .led_driver = LedDriver::InterfaceB,
    .led_writes = {.address = LedAddress::KeepPrevious, .end = LedCallEnd::StopNoWait, .off_order = {2, 0, 1}},
};
} // namespace bsp_settings
