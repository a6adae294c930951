// Rallyon's board support: no sensor started; LED writes joined by repeated starts, with dimmed modes.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{
    .bring_up = BringUp::NoSensors,
    .led_driver = LedDriver::InterfaceB,
    .led_writes = {.address = LedAddress::Listed, .transfer = LedTransfer::FourRepeatedStarts, .control_word = led_bus::kControlWordSmclk3, .dimmable = true},
};
} // namespace bsp_settings
