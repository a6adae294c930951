// Chomper's board support.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::LedsFirstDisplayWithoutPen;
constexpr LedDriver kLedDriver = LedDriver::Paddleduo;
} // namespace bsp_settings
