#include "pacing.h"

#include <chrono>
#include <thread>

#include "virtual_cpu.h"

namespace sim {
namespace {

constexpr uint64_t kCheckEveryNs = 1000000;  // once a virtual millisecond
constexpr uint64_t kMostBehindNs = 5000000;  // wall time a board may fall behind and make up

using Clock = std::chrono::steady_clock;
Clock::time_point wall_start;
uint64_t virtual_start_ns = 0;
double speed = 1.0;

Timer& pacing_timer()
{
    static Timer timer([] {
        const uint64_t virtual_elapsed = static_cast<uint64_t>((cpu_now_ns() - virtual_start_ns) / speed);
        const auto wall_elapsed =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - wall_start).count();
        if (virtual_elapsed > static_cast<uint64_t>(wall_elapsed)) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(virtual_elapsed - wall_elapsed));
        } else if (static_cast<uint64_t>(wall_elapsed) > virtual_elapsed + kMostBehindNs) {
            // A board that fell behind (the host was busy) goes on from here at
            // the paced rate instead of racing to catch up: a sprint would
            // shorten its waits for the other boards.
            wall_start += std::chrono::nanoseconds(static_cast<uint64_t>(wall_elapsed) - virtual_elapsed);
        }
        pacing_timer().arm_in(cpu_cycles_for_ns(kCheckEveryNs));
    });
    return timer;
}

} // namespace

void set_pacing_speed(double board_ms_per_wall_ms) { speed = board_ms_per_wall_ms; }

void pace_to_wall_clock(bool enabled)
{
    if (!enabled) {
        pacing_timer().cancel();
        return;
    }
    wall_start = Clock::now();
    virtual_start_ns = cpu_now_ns();
    pacing_timer().arm_in(cpu_cycles_for_ns(kCheckEveryNs));
}

} // namespace sim
