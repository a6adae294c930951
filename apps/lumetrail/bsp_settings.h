// Lumetrail's board support.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::LedsThenDisplay;
constexpr LedDriver kLedDriver = LedDriver::Lumetrail;
} // namespace bsp_settings
