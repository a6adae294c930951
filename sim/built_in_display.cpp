// Compiled into each deliverable that links the display driver, with its
// settings: the simulated board learns the display build it runs.
#include "built_in_display.h"

#include "lcd_settings.h"

namespace sim {

const lcd::Build* built_in_display() { return &lcd_settings::kBuild; }

} // namespace sim
