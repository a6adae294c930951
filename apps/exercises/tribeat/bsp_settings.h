// Tribeat's board support: as Heatlog's.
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
