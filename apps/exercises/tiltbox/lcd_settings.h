// Tiltbox's display and touch driver: Rallyon's build, whose raw touch points
// the squares module maps itself (MapTP); the simulated panel inverts that map.
#pragma once
#include "shared_displays.h"
#include "squares_rules.h"

namespace lcd_settings {
constexpr lcd::Build kBuild = [] {
    lcd::Build build = shared_builds::kRallyonDisplay;
    build.touch_x = {tiltbox::kTouchMapX.offset, tiltbox::kTouchMapX.divisor};
    build.touch_y = {tiltbox::kTouchMapY.offset, tiltbox::kTouchMapY.divisor};
    build.touch_mapped_by_program = true;
    return build;
}();
} // namespace lcd_settings
