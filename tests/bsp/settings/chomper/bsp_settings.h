// Chomper's board support, for tests until the program's own folder exists.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::LedsFirstDisplayWithoutPen;
constexpr LedDriver kLedDriver = LedDriver::Paddleduo;
} // namespace bsp_settings
