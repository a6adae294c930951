// The kernel on a real Cortex-M4F core (QEMU mps2-an386): the same kernel
// sources and Cortex-M4 port as the chip images, switching on the real PendSV
// and SysTick. One program for every kernel build tested here: it is compiled
// once per build with that build's settings folder, and what the build must do
// comes from its entry in build_expectations.h (named by ZOLKA_QEMU_BUILD).
//
// A controller thread (the most urgent) runs the checks one after another;
// each check starts helper threads, waits for them on the `finished`
// semaphore and waits until they have ended. An idle thread (the least urgent)
// runs when nothing else is ready. The one periodic event records when it runs
// and stops a run that hangs. One line per check goes to UART0, then
// "N passed, M failed", and the run ends through semihosting with the status.
//
// Every tick passes through tick_observer first: the RAM vector table's
// SysTick entry points at it, it looks at the kernel's state as the tick finds
// it, and then calls the kernel's SysTick_Handler, still inside the SysTick
// exception at the build's tick priority. That is how the test sees which
// thread the launch started, counts the ticks a sleeper stays asleep, and
// raises an interrupt from inside the tick.
//
// Nothing here asserts on host time: every expectation is about order, tick
//
// The checks are split by kernel object (kernel_test_<object>.cpp); this file
// holds the controller that runs them in turn, the idle thread and main.
#include "kernel_test.h"

namespace kernel_test {

// ============================================================================
void controller(void)
{
    test_start();
    test_critical_sections();
    test_urgency();
    test_context_switch_registers();
    test_fpu_between_threads();
    test_semaphore_handover();
    test_sleep();
    test_kill();
    test_kill_all();
    test_interrupt_event();
    test_event_priorities();
    test_switch_outside_events();
    test_fifo();
    test_all_threads();
    test_periodic_event();
    test_frames();
    test_stack_high_water();
    check_value("no stray interrupt event ran", stray_runs, 0);
    Text ticks;
    ticks.add("the run took ").add_uint(SystemTime).add(" ticks");
    info(ticks.str());
    print_summary();
    board_exit(failed == 0);
}

void idle(void)
{
    for (;;) {
        idle_turns = idle_turns + 1;
    }
}


} // namespace kernel_test

using namespace kernel_test;

// The kernel launches by pointing CurrentlyRunningThread at the first thread,
// starting SysTick and calling ZOLKA_Start. A tick taken in main in between
// would make the switch save main's registers as the first thread's context,
// and the first thread would start on them and fault. Pend one there on
// purpose: launch runs with interrupts masked, so it must wait for the thread.
extern "C" void board_tick_starting(void)
{
    if (ticks_taken_in_main == 0 && NumberOfThreads != 0) {
        const uint32_t before = SystemTime;
        SCB_ICSR = SCB_ICSR_PENDSTSET;
        cpu_barrier();
        ticks_taken_in_main = SystemTime - before;
    }
}

extern "C" void board_fault_summary(void)
{
    ++failed;
    print_summary();
}

int main(void)
{
    ZOLKA_Init();
    fpccr_after_init = FPU_FPCCR;
    if (uint32_t(SCB_VTOR) != reinterpret_cast<uintptr_t>(RamVectorTable)) {
        board_print("FAIL ZOLKA_Init did not move the vector table into RAM\n");
        board_exit(false);
    }
    RamVectorTable[kExceptionSysTick] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&tick_observer));
    // Reference results, computed before any thread or tick exists.
    series_expected[0] = float_series(0, kSeriesTerms);
    series_expected[1] = float_series(1, kSeriesTerms);
    ZOLKA_InitSemaphore(&finished, 0);
    // The idle thread takes slot 0 and the controller, more urgent, becomes
    // the head: the launch rules start different threads.
    add(idle, kIdlePriority, "idle");
    add(controller, kControllerPriority, "controller");
    idle_slot = 0;
    while (idle_slot < zolka::kThreadSlots && std::strcmp(threadControlBlocks[idle_slot].name, "idle") != 0) {
        ++idle_slot;
    }
    ZOLKA_AddPeriodicEvent(periodic_probe, kEventPeriod);
    launch();
    board_print("FAIL the kernel did not launch\n");
    board_exit(false);
}
