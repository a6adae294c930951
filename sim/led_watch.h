// Prints the RGB LEDs as three masks (bit i: LED i of that colour lit) each
// time they change, looked at once every board millisecond, so a burst of LED
// bus writes shows as the one pattern it leaves.
#pragma once

namespace sim {

// Starts the watch on the powered board; it runs until the board stops.
void watch_rgb_leds();

} // namespace sim
