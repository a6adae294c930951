// Rallyon's board support, for tests until the program's own folder exists.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::NoSensors;
constexpr LedDriver kLedDriver = LedDriver::Rallyon;
} // namespace bsp_settings
