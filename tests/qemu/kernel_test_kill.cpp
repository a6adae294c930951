// Killing: one thread by id, itself, a thread that returns, and every other.
#include "kernel_test.h"

namespace kernel_test {

// ============================================================================
// Killing: a killed thread never runs again, its slot is reused with a fresh
// id and a fresh frame type, a thread that returns ends, and a thread that
// kills itself does not return from the call.
volatile uint32_t victim_count;
volatile float victim_value;
volatile uint32_t victim_slot;  // written before a loop that never ends
uint32_t reuse_slot;
threadId_t reuse_id;
bool reuse_on_own_stack;

void fpu_victim(void)
{
    victim_slot = running_slot();
    float x = 1.0f;
    for (;;) {
        x = x * 1.0001f + 0.5f;
        victim_value = x;
        victim_count = victim_count + 1;
    }
}

void slot_reuser(void)
{
    reuse_slot = running_slot();
    reuse_on_own_stack = stack_pointer_in_slot(reuse_slot);
    reuse_id = own_id();
    ZOLKA_SignalSemaphore(&finished);
}

void self_killer(void)
{
    log_event('k');
    ZOLKA_SignalSemaphore(&finished);
    kill_self();
    log_event('!');  // never: killing itself does not return to a thread that is not the last
    for (;;) {
    }
}

void test_kill(void)
{
    victim_count = 0;
    add(fpu_victim, rank(10), "victim");
    nap(3);
    const uint32_t threads_with_victim = NumberOfThreads;
    const threadId_t victim_id = threadControlBlocks[victim_slot].id;
    const uint32_t victim_exc_return = PortExcReturn[victim_slot];
    const bool victim_ran = victim_count != 0;
    const sched_err_code_t kill_result = kill_thread(victim_id);
    const uint32_t count_at_kill = victim_count;
    nap(3);
    const bool victim_stopped = victim_count == count_at_kill;
    const sched_err_code_t second_kill = kill_thread(victim_id);
    check("a killed thread leaves the ring and never runs again",
          victim_ran && victim_exc_return == kExcReturnFpuThread && kill_result == NO_ERROR && victim_stopped &&
              NumberOfThreads == threads_with_victim - 1 && second_kill == THREAD_DOES_NOT_EXIST);

    reuse_slot = 0xFFFFFFFFu;
    add(slot_reuser, rank(10), "reuser");
    wait_finished(1);
    wait_helpers_gone();
    check("the freed slot is reused with a new id and starts on a basic frame",
          reuse_slot == victim_slot && reuse_id != victim_id && reuse_id != 0 && reuse_on_own_stack);
    check("a thread whose entry function returns is ended",
          threadControlBlocks[reuse_slot].alive == 0 && NumberOfThreads == kBaseThreads);

    clear_log();
    add(self_killer, rank(5), "self_killer");
    wait_finished(1);
    wait_helpers_gone();
    nap(2);
    check("a thread that kills itself ends there", log_is("k"));
}

// KillAll(id), in the builds that have it: every live thread but the one with
// that id and the idle thread (priority 1) ends at once, whatever it was doing.
semaphore_t never;
volatile uint32_t doomed_runs;

void doomed_sleeper(void)
{
    nap(1000);
    doomed_runs = doomed_runs + 1;
}

void doomed_blocked(void)
{
    ZOLKA_WaitSemaphore(&never);
    doomed_runs = doomed_runs + 1;
}

void doomed_busy(void)
{
    for (;;) {
        busy_count = busy_count + 1;
    }
}

void test_kill_all(void)
{
    if constexpr (kShortNames) {
        ZOLKA_InitSemaphore(&never, 0);
        doomed_runs = 0;
        add(doomed_sleeper, rank(3), "doomed_sleeper");
        add(doomed_blocked, rank(4), "doomed_blocked");
        add(doomed_busy, rank(30), "doomed_busy");
        nap(3);  // every one of them has run: asleep, blocked, busy
        const uint32_t threads_before = NumberOfThreads;
        tcb_t* const self = CurrentlyRunningThread;
        KillAll(own_id());
        const uint32_t threads_after = NumberOfThreads;
        const uint32_t busy_at_kill = busy_count;
        const uint32_t idle_at_kill = idle_turns;
        nap(5);
        const bool busy_stopped = busy_count == busy_at_kill;
        const bool idle_runs = idle_turns != idle_at_kill;
        const tcb_t* const idle = &threadControlBlocks[idle_slot];
        const bool ring_is_self_and_idle =
            (head == self || head == idle) && head->next != head && head->next->next == head &&
            head->prev == head->next && (head->next == self || head->next == idle) && idle->alive == 1 &&
            idle->priority == 1 && self->alive == 1;
        uint32_t alive = 0;
        for (const tcb_t& t : threadControlBlocks) {
            alive += t.alive != 0 ? 1u : 0u;
        }
        check("KillAll(own id) leaves only the caller and the idle thread at priority 1",
              threads_before == kBaseThreads + 3 && threads_after == kBaseThreads && alive == kBaseThreads &&
                  ring_is_self_and_idle && busy_stopped && idle_runs && doomed_runs == 0);
        ZOLKA_InitSemaphore(&never, 0);
    }
}

} // namespace kernel_test
