// Heatqueue's board support, for tests until the program's own folder exists.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::LedsLast;
constexpr LedDriver kLedDriver = LedDriver::Heatqueue;
} // namespace bsp_settings
