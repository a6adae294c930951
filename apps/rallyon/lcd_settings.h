// Rallyon's display and touch driver (rallyon_display.h).
#pragma once
#include "rallyon_display.h"

namespace lcd_settings {
constexpr lcd::Build kBuild = rallyon::kDisplay;
} // namespace lcd_settings
