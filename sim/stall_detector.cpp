// Stops a run whose firmware spins where the simulated CPU cannot see it: if
// the CPU's clock stands still for several wall-clock seconds while the
// firmware has the processor, no instrumented code is running, and the board
// would hang silently. A host timer signal looks once a second.
#include "stall_detector.h"

#include <signal.h>
#include <time.h>

#include "sim_log.h"
#include "virtual_cpu.h"

namespace sim {
namespace {

constexpr int kSecondsBeforeStall = 5;
uint64_t last_cycles = 0;
int still_seconds = 0;
volatile sig_atomic_t excused = 0;

void on_alarm(int)
{
    if (cpu_frozen() || excused) {
        still_seconds = 0;
        return;
    }
    const uint64_t now = cpu_cycles();
    still_seconds = now == last_cycles ? still_seconds + 1 : 0;
    last_cycles = now;
    if (still_seconds >= kSecondsBeforeStall) {
        fatal("the firmware's clock has stood still for %d s of wall-clock time: it spins in code the "
              "simulated CPU does not see (uninstrumented code, or a loop inside the simulator)",
              kSecondsBeforeStall);
    }
}

} // namespace

void stall_detector_excuse(bool waiting) { excused = waiting ? 1 : 0; }

// A POSIX timer rather than an interval timer: interval timers outlive
// execve, so the one of a board that restarts itself after a hard reset would
// fire in the new process before it has a handler, and SIGALRM's default
// action would end the board without a word. A POSIX timer ends with the exec.
void start_stall_detector()
{
    struct sigaction action {};
    action.sa_handler = &on_alarm;
    action.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &action, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    timer_t timer;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
        log("no stall detector: cannot create its timer");
        return;
    }
    itimerspec interval{};
    interval.it_interval.tv_sec = 1;
    interval.it_value.tv_sec = 1;
    timer_settime(timer, 0, &interval, nullptr);
}

} // namespace sim
