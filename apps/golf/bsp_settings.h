// Golf's board support.
#pragma once
#include "bsp_variants.h"

namespace bsp_settings {
constexpr BringUp kBringUp = BringUp::Canonical;
constexpr LedDriver kLedDriver = LedDriver::InterfaceA;
} // namespace bsp_settings
