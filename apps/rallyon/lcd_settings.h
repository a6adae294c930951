// Rallyon's display and touch driver (shared_displays.h: Tiltbox's is made from it).
#pragma once
#include "shared_displays.h"

namespace lcd_settings {
constexpr lcd::Build kBuild = shared_builds::kRallyonDisplay;
} // namespace lcd_settings
