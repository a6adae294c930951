// Fusegrid's board support.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::WithoutLeds;
constexpr LedDriver kLedDriver = LedDriver::None;
} // namespace bsp_settings
