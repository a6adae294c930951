// Pacing: keeps virtual time from running ahead of the wall clock, for runs a
// person watches or boards that talk to each other in real time.
#pragma once

namespace sim {

void pace_to_wall_clock(bool enabled);

} // namespace sim
