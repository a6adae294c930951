// Fusegrid's board support: no LED driver.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
using namespace bsp;
constexpr Board kBoard{
    .bring_up = BringUp::WithoutLeds,
    .led_driver = LedDriver::None,
};
} // namespace bsp_settings
