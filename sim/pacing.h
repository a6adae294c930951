// Pacing: keeps virtual time from running ahead of the wall clock, for runs a
// person watches or boards that talk to each other in real time.
#pragma once

namespace sim {

void pace_to_wall_clock(bool enabled);
// Board milliseconds per wall-clock millisecond while paced (default 1).
void set_pacing_speed(double speed);

} // namespace sim
