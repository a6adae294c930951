#include "harness.h"

#include <algorithm>

#include "board.h"
#include "host_threads.h"
#include "sim_log.h"
#include "stall_detector.h"
#include "virtual_cpu.h"

namespace sim {
namespace {

bool powered = false;
uint64_t stop_at_ns = 0;

void arm_stop();

// Stops at the first cycle at or past the target time. The target is kept in
// time, not cycles, because bring-up changes the processor clock on the way.
Timer& stop_timer()
{
    static Timer timer([] {
        if (cpu_now_ns() < stop_at_ns) {
            arm_stop();
        } else {
            host_threads_leave_firmware();
        }
    });
    return timer;
}

void arm_stop()
{
    const uint64_t now = cpu_now_ns();
    const uint64_t remaining = stop_at_ns > now ? stop_at_ns - now : 0;
    stop_timer().arm_at(cpu_cycles() + std::max<uint64_t>(1, cpu_cycles_for_ns(remaining)));
}

} // namespace

void power_on(void (*entry)())
{
    if (powered) {
        fatal("one process runs one firmware: start each run in a process of its own");
    }
    powered = true;
    board_power_on();
    host_threads_boot(entry);
    start_stall_detector();
}

void run_for_ns(uint64_t ns)
{
    if (!powered) fatal("run_for_ns() before power_on()");
    stop_at_ns = cpu_now_ns() + ns;
    arm_stop();
    host_threads_enter_firmware();
    stop_timer().cancel();
}

bool main_returned() { return host_threads_main_returned(); }

uint64_t now_ns() { return cpu_now_ns(); }

} // namespace sim
