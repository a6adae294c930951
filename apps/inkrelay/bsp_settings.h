// Inkrelay's board support.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::LedsLast;
constexpr LedDriver kLedDriver = LedDriver::Inkrelay;
} // namespace bsp_settings
