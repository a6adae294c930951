#pragma once

namespace sim {

// Arms a once-a-second check that the firmware's clock moves while it runs.
void start_stall_detector();

} // namespace sim
