// Threads: where the launch went, critical sections, which number is more
// urgent, a full thread table, and the stacks' high-water marks.
#include "kernel_test.h"

namespace kernel_test {

// ============================================================================
// Start: where the launch went, and the priorities and floating-point mode the
// kernel left in the core.
void test_start(void)
{
    const uint32_t control = control_register();
    const bool own_stack = stack_pointer_in_slot(running_slot());
    Text banner;
    banner.add("ZOLKA kernel test on mps2-an386 (Cortex-M4F), ").add(kExpect.name).add(" build\n");
    board_print(banner.str());
    check("the controller starts on its own stack, on MSP, without FPU context", control == 0 && own_stack);

    const bool from_slot0 = kExpect.first_thread == qemu_expect::FirstThread::Slot0;
    const uint32_t controller_slot = running_slot();
    // The idle thread is in slot 0 and the controller, the head, is not: the
    // two rules start different threads.
    const uint32_t want_slot = from_slot0 ? 0u : controller_slot;
    Text launch;
    launch.add(from_slot0 ? "launch starts slot 0, not the head" : "launch starts the head of the ring")
        .add(": the first tick finds slot ")
        .add_uint(want_slot)
        .add(" running on its own stack");
    check(launch.str(), first_tick_seen && first_tick_slot == want_slot && first_tick_on_own_stack &&
                            idle_slot == 0 && head == &threadControlBlocks[controller_slot]);
    check("launch masks interrupts: a tick pended in main waits for the first thread", ticks_taken_in_main == 0);
    // Thread stacks on 8-byte boundaries keep the procedure call standard's
    // stack alignment for every thread (doubles and 64-bit varargs need it).
    check("thread stacks are 8-byte aligned", (reinterpret_cast<uintptr_t>(&threadStacks[0][0]) & 7u) == 0);

    check_hex("SysTick priority byte", SCB_SHPR_BYTE(kExceptionSysTick), kExpect.tick_priority_byte);
    check_hex("PendSV priority byte", SCB_SHPR_BYTE(kExceptionPendSv), kExpect.switch_priority_byte);
    const uint32_t preservation = FPU_FPCCR_ASPEN | FPU_FPCCR_LSPEN;
    check_hex(kExpect.fp_shared ? "FPCCR ASPEN and LSPEN clear after ZOLKA_Init (no floating-point stacking)"
                                : "FPCCR ASPEN and LSPEN set after ZOLKA_Init (lazy floating-point stacking)",
              fpccr_after_init & preservation, kExpect.fp_shared ? 0u : preservation);
}

// ============================================================================
// Critical sections: nesting, and the tick held off while interrupts are masked.
void test_critical_sections(void)
{
    const int32_t outer = StartCriticalSection();
    const int32_t inner = StartCriticalSection();
    EndCriticalSection(inner);
    const uint32_t mask_after_inner = cpu_get_primask();
    const uint32_t t0 = SystemTime;
    while ((SCB_ICSR & SCB_ICSR_PENDSTSET) == 0) {
    }
    const uint32_t time_while_masked = SystemTime;
    EndCriticalSection(outer);
    const uint32_t mask_after_outer = cpu_get_primask();
    while (SystemTime == t0) {
    }
    check("critical sections nest and hold the pending tick off",
          outer == 0 && inner == 1 && mask_after_inner == 1 && mask_after_outer == 0 && time_while_masked == t0);
}

// ============================================================================
// Which number is more urgent, and when the idle thread runs.
volatile uint32_t busy_count;
volatile uint32_t busy_stop;
volatile uint32_t idle_turns;

void busy_low(void)
{
    while (busy_stop == 0) {
        busy_count = busy_count + 1;
    }
    ZOLKA_SignalSemaphore(&finished);
}

void at_five(void)
{
    log_event('5');
    ZOLKA_SignalSemaphore(&finished);
}

void at_ten(void)
{
    log_event('T');
    ZOLKA_SignalSemaphore(&finished);
}

void test_urgency(void)
{
    clear_log();
    // The thread expected to run second is added first, so the order the
    // threads were added in cannot pass for the right one.
    if constexpr (kExpect.larger_is_more_urgent) {
        add(at_five, 5, "five");
        add(at_ten, 10, "ten");
    } else {
        add(at_ten, 10, "ten");
        add(at_five, 5, "five");
    }
    wait_finished(2);
    wait_helpers_gone();
    check(kExpect.larger_is_more_urgent ? "a larger number is more urgent: priority 10 runs before priority 5"
                                        : "a smaller number is more urgent: priority 5 runs before priority 10",
          log_is(kExpect.larger_is_more_urgent ? "T5" : "5T"));

    busy_stop = 0;
    add(busy_low, rank(20), "busy");
    const uint32_t idle_before = idle_turns;
    nap(5);  // busy runs meanwhile
    const uint32_t idle_while_busy = idle_turns;
    busy_stop = 1;
    wait_finished(1);
    wait_helpers_gone();
    const uint32_t idle_alone = idle_turns;
    nap(3);  // nothing else is ready
    Text name;
    name.add("the idle thread (priority ").add_int(kIdlePriority).add(") runs only when every other thread sleeps");
    check(name.str(), idle_while_busy == idle_before && idle_turns != idle_alone);
}

// ============================================================================
// As many threads as the build allows: they fill the table, the next one is
// refused, and all of them run and end.
semaphore_t parking;
volatile uint32_t parked_runs;

void parked_thread(void)
{
    ZOLKA_WaitSemaphore(&parking);
    parked_runs = parked_runs + 1;
    ZOLKA_SignalSemaphore(&finished);
}

void test_all_threads(void)
{
    ZOLKA_InitSemaphore(&parking, 0);
    parked_runs = 0;
    constexpr uint32_t kParked = kExpect.max_live_threads - kBaseThreads;
    uint32_t added = 0;
    for (uint32_t i = 0; i < kParked; ++i) {
        added += ZOLKA_AddThread__Def_Starvation(parked_thread, rank(30), "parked") == NO_ERROR ? 1u : 0u;
    }
    const bool full = NumberOfThreads == kExpect.max_live_threads;
    const bool refused = ZOLKA_AddThread__Def_Starvation(parked_thread, rank(30), "extra") == THREAD_LIMIT_REACHED;
    added += refused ? 0u : 1u;  // one thread too many still has to be let go
    nap(2);  // every parked thread runs and blocks
    for (uint32_t i = 0; i < added; ++i) {
        ZOLKA_SignalSemaphore(&parking);
    }
    wait_finished(added);
    wait_helpers_gone();
    Text name;
    name.add_uint(kExpect.max_live_threads)
        .add(" threads live at once (")
        .add_uint(kExpect.thread_slots)
        .add(" slots), thread number ")
        .add_uint(kExpect.max_live_threads + 1)
        .add(" is refused, and every thread runs");
    check(name.str(), added == kParked && full && refused && parked_runs == added && parking == 0);
}

// ============================================================================
// Stack budget: stacks start zeroed, so the lowest non-zero word of a slot
// marks the deepest any of its threads went (with their exception frames and
// the handlers that ran on them). Every slot must keep a margin untouched.
constexpr uint32_t kStackMarginWords = 32;

void test_stack_high_water(void)
{
    uint32_t deepest = 0;
    for (uint32_t slot = 0; slot < zolka::kThreadSlots; ++slot) {
        uint32_t lowest_used = zolka::kStackWords;
        for (uint32_t i = 0; i < zolka::kStackWords; ++i) {
            if (threadStacks[slot][i] != 0) {
                lowest_used = i;
                break;
            }
        }
        const uint32_t depth = zolka::kStackWords - lowest_used;
        deepest = depth > deepest ? depth : deepest;
    }
    Text text;
    text.add("deepest thread stack use: ").add_uint(deepest).add(" of ").add_uint(zolka::kStackWords).add(" words");
    info(text.str());
    check("every thread stack keeps a margin below its deepest use",
          deepest <= zolka::kStackWords - kStackMarginWords);
}

} // namespace kernel_test
