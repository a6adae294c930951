// Semaphores: a released lock handed to the blocked waiter.
#include "kernel_test.h"

namespace kernel_test {

// ============================================================================
// Semaphore lock hand-over: the low thread holds the lock, the high one blocks
// on it, and the release hands the lock straight to the high thread.
semaphore_t lock;
semaphore_t go_high;
volatile uint32_t high_is_waiting;
int32_t lock_value_while_high_holds;

void lock_high(void)
{
    ZOLKA_WaitSemaphore(&go_high);
    log_event('w');  // about to wait for the lock
    high_is_waiting = 1;
    ZOLKA_WaitSemaphore(&lock);
    log_event('H');  // holds the lock
    lock_value_while_high_holds = lock;
    ZOLKA_SignalSemaphore(&lock);
    ZOLKA_SignalSemaphore(&finished);
}

void lock_low(void)
{
    ZOLKA_WaitSemaphore(&lock);
    log_event('L');  // holds the lock
    ZOLKA_SignalSemaphore(&go_high);
    while (high_is_waiting == 0) {
    }
    log_event('r');  // releases it
    ZOLKA_SignalSemaphore(&lock);
    nap(1);
    ZOLKA_SignalSemaphore(&finished);
}

void test_semaphore_handover(void)
{
    clear_log();
    ZOLKA_InitSemaphore(&lock, 1);
    ZOLKA_InitSemaphore(&go_high, 0);
    high_is_waiting = 0;
    add(lock_high, rank(5), "lock_high");
    add(lock_low, rank(20), "lock_low");
    wait_finished(2);
    wait_helpers_gone();
    check("a released lock goes to the blocked higher-priority thread",
          log_is("LwrH") && lock_value_while_high_holds == 0 && lock == 1);
}

} // namespace kernel_test
