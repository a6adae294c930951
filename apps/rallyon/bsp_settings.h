// Rallyon's board support.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::NoSensors;
constexpr LedDriver kLedDriver = LedDriver::Rallyon;
} // namespace bsp_settings
