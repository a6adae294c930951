#pragma once

namespace sim {

// Arms a once-a-second check that the firmware's clock moves while it runs.
void start_stall_detector();
// While excused (a board waiting for its peers), a clock standing still is no stall.
void stall_detector_excuse(bool waiting);

} // namespace sim
