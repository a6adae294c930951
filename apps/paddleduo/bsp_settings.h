// Paddleduo's board support.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::LedsFirstDisplayWithPen;
constexpr LedDriver kLedDriver = LedDriver::Paddleduo;
} // namespace bsp_settings
