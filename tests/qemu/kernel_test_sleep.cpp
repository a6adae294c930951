// Sleep: who runs while a thread sleeps, and the tick that wakes it.
#include "kernel_test.h"

namespace kernel_test {

// ============================================================================
// Sleep: a sleeper gives the processor away and wakes at the tick it asked
// for; sleepers wake in the order of their wake times.

// The two wake times are far apart, so the order does not depend on which
// tick each sleeper started in.
void sleeper_long(void)
{
    nap(20);
    log_event('L');
    ZOLKA_SignalSemaphore(&finished);
}

void sleeper_short(void)
{
    nap(2);
    log_event('S');
    ZOLKA_SignalSemaphore(&finished);
}

// The ticks at which the tick observer finds the caller asleep while it
// sleeps for ms: a sleep of n ms that wakes at the n-th tick spans n of them,
// wherever between two ticks it started.
uint32_t ticks_spent_asleep(uint32_t ms)
{
    asleep_ticks = 0;
    sleep_watch = CurrentlyRunningThread;
    nap(ms);
    sleep_watch = nullptr;
    return asleep_ticks;
}

void test_sleep(void)
{
    clear_log();
    busy_stop = 0;
    add(busy_low, rank(20), "busy");
    add(sleeper_long, rank(3), "sleep_long");
    add(sleeper_short, rank(4), "sleep_short");
    const uint32_t t0 = SystemTime;
    const uint32_t count0 = busy_count;
    nap(10);
    const uint32_t t1 = SystemTime;
    const uint32_t count1 = busy_count;
    busy_stop = 1;
    wait_finished(3);
    wait_helpers_gone();
    check("sleep(10) wakes no earlier than 10 ticks later", t1 - t0 >= 10);
    check("a sleeping thread lets lower-priority threads run", count1 != count0);
    check("sleepers wake in the order of their wake times", log_is("SL"));

    static constexpr uint32_t kSleeps[] = {1, 5, 12};
    for (const uint32_t ms : kSleeps) {
        const uint32_t ticks = ticks_spent_asleep(ms);
        Text name;
        name.add("sleep(").add_uint(ms).add(") wakes at the ").add_uint(ms).add(ms == 1 ? "st" : "th").add(" tick");
        check_value(name.str(), ticks, ms);
    }
}

} // namespace kernel_test
