// Tribeat's board support: bring-up with the LEDs last, and the LED build it
// shares with Heatlog.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::LedsLast;
constexpr LedDriver kLedDriver = LedDriver::Heatlog;
} // namespace bsp_settings
