#include "board_clock.h"

#include <chrono>
#include <ctime>
#include <optional>

#include "harness.h"

namespace sim {
namespace {
std::optional<int64_t> clock_start;
}

void set_board_clock_start(int64_t seconds) { clock_start = seconds; }

} // namespace sim

// The firmware's time(): this definition takes the place of the C library's
// in the program (the simulator itself never calls time()).
extern "C" time_t time(time_t* out)
{
    if (!sim::clock_start) {
        sim::clock_start =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
    }
    const time_t now = static_cast<time_t>(*sim::clock_start + static_cast<int64_t>(sim::now_ns() / 1'000'000'000u));
    if (out) *out = now;
    return now;
}
