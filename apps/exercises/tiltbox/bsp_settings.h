// Tiltbox's board support: every sensor started (the squares follow the
// inertial sensor's tilt), then the LEDs off with Rallyon's LED driver.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::LedsLast;
constexpr LedDriver kLedDriver = LedDriver::Rallyon;
} // namespace bsp_settings
