// The display and touch build a deliverable is made with (its lcd_settings.h),
// for the simulated board: its touch panel is by default the inverse of the
// build's own touch conversion. Programs without the display driver have none.
#pragma once
#include "lcd_variants.h"

namespace sim {

// Null when the program does not link the display driver.
const lcd::Build* built_in_display();

} // namespace sim
