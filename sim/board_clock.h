// The board's calendar clock, as the firmware's time() reads it: whole
// seconds of board time added to a start value. By default the start is the
// host's calendar time at power-on; --seed N fixes it at N, so a program that
// seeds its random numbers from time() plays the same way on every run.
#pragma once
#include <cstdint>

namespace sim {

void set_board_clock_start(int64_t seconds);

} // namespace sim
