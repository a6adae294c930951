// Interrupt and periodic events: ranges, priorities against the tick and the
// switch, no switch inside a handler, and the periodic event's timing.
#include "kernel_test.h"

namespace kernel_test {

// ============================================================================
// Interrupt events: the build's ranges of lines and priorities, installed into
// the RAM vector table, taken at once in handler mode, held off by a critical
// section.
semaphore_t irq_signal;
volatile uint32_t irq_runs;
volatile uint32_t irq_exception_number;
volatile uint32_t stray_runs;

void test_irq_handler(void)
{
    uint32_t ipsr;
    __asm volatile("mrs %0, ipsr" : "=r"(ipsr));
    irq_exception_number = ipsr;
    irq_runs = irq_runs + 1;
    ZOLKA_SignalSemaphore(&irq_signal);
}

// Installed on the lines the range check accepts, which are then disabled at once.
void stray_handler(void)
{
    stray_runs = stray_runs + 1;
}

struct EventCase {
    int32_t irq;
    uint32_t priority;
    int32_t result;
};

void test_interrupt_event(void)
{
    constexpr int32_t lo = kExpect.lowest_event_irq;
    constexpr int32_t hi = kExpect.highest_event_irq;
    constexpr uint32_t top = kExpect.highest_event_priority;
    constexpr int32_t bad_irq = kExpect.bad_irq_result;
    constexpr int32_t bad_priority = kExpect.bad_priority_result;
    static constexpr EventCase kCases[] = {
        {lo - 1, 0, bad_irq},     {hi + 1, 0, bad_irq},      {-1, 0, bad_irq},     {100, 0, bad_irq},
        {lo, top + 1, bad_priority}, {kTestIrq, 7, bad_priority}, {kTestIrq, 0xFFFFFFFFu, bad_priority},
        {lo, 0, NO_ERROR},        {hi, top, NO_ERROR},       {lo + 1, 1, NO_ERROR}, {hi - 1, top - 1, NO_ERROR},
    };
    uint32_t wrong = 0;
    for (const EventCase& c : kCases) {
        const int32_t result = add_event(stray_handler, c.priority, c.irq);
        bool ok = result == c.result;
        if (c.result == NO_ERROR) {
            const auto line = static_cast<uint32_t>(c.irq);
            ok = ok && RamVectorTable[kCoreExceptionCount + line] == reinterpret_cast<uintptr_t>(&stray_handler);
            NVIC_ICER(line / 32u) = 1u << (line % 32u);
        }
        if (!ok) {
            ++wrong;
            Text text;
            text.add("  irq ").add_int(c.irq).add(" at priority ").add_uint(c.priority).add(" gave ").add_int(result);
            text.add(", want ").add_int(c.result).add("\n");
            board_print(text.str());
        }
    }
    Text range;
    range.add("interrupt events on lines ")
        .add_int(lo)
        .add("..")
        .add_int(hi)
        .add(" at priorities 0..")
        .add_uint(top)
        .add(" are installed; others refused with ")
        .add_int(bad_irq)
        .add(" (line) or ")
        .add_int(bad_priority)
        .add(" (priority)");
    check(range.str(), wrong == 0);

    // The lowest line the build accepts, and kTestIrq. (QEMU's AN386 NVIC has
    // 32 lines, so the highest ones are checked above through the table only.)
    ZOLKA_InitSemaphore(&irq_signal, 0);
    static constexpr int32_t kLines[] = {kExpect.lowest_event_irq, kTestIrq};
    for (const int32_t irq : kLines) {
        const auto line = static_cast<uint32_t>(irq);
        const uint32_t runs_before = irq_runs;
        const int32_t added = add_event(test_irq_handler, 2, irq);
        const bool installed =
            uint32_t(SCB_VTOR) == reinterpret_cast<uintptr_t>(RamVectorTable) &&
            RamVectorTable[kCoreExceptionCount + line] == reinterpret_cast<uintptr_t>(&test_irq_handler) &&
            NVIC_IPR_BYTE(line) == (2u << 5) && (NVIC_ISER(line / 32u) & (1u << (line % 32u))) != 0;
        pend_irq(irq);
        const uint32_t runs_right_after = irq_runs;
        ZOLKA_WaitSemaphore(&irq_signal);
        if (irq != kTestIrq) {
            NVIC_ICER(line / 32u) = 1u << (line % 32u);
        }
        Text name;
        name.add("an event on line ")
            .add_int(irq)
            .add(" is installed with its priority and preempts the running thread at once, in handler mode");
        check(name.str(), added == NO_ERROR && installed && runs_right_after == runs_before + 1 &&
                              irq_runs == runs_before + 1 && irq_exception_number == kCoreExceptionCount + line);
    }

    const uint32_t runs_before_mask = irq_runs;
    const int32_t state = StartCriticalSection();
    pend_test_irq();
    const uint32_t runs_while_masked = irq_runs;
    EndCriticalSection(state);
    const uint32_t runs_after_mask = irq_runs;
    ZOLKA_WaitSemaphore(&irq_signal);
    check("an event pended inside a critical section runs when it ends",
          runs_while_masked == runs_before_mask && runs_after_mask == runs_before_mask + 1);
}

// ============================================================================
// Interrupt events against the tick and the switch, at every priority an event
// may have: raised from inside the tick, an event preempts it only when more
// urgent; raised together with a switch request, it runs first only when more
// urgent than the switch (PendSV wins a tie, its exception number being lower).
volatile bool probe_saw_switch_pending;

void priority_probe(void)
{
    probe_saw_switch_pending = switch_pending();
    probe_runs = probe_runs + 1;
}

void test_event_priorities(void)
{
    for (uint32_t p = 0; p <= kExpect.highest_event_priority; ++p) {
        const bool installed = add_event(priority_probe, p, kTestIrq) == NO_ERROR;

        const uint32_t runs0 = probe_runs;
        pend_irq_in_tick = true;
        while (volatile_read(probe_runs) == runs0) {
        }
        const bool inside_tick = probe_ran_inside_tick;
        const bool after_tick_before_switch = probe_saw_switch_pending;

        const uint32_t runs1 = probe_runs;
        const int32_t state = StartCriticalSection();
        StartContextSwitch();
        pend_test_irq();
        EndCriticalSection(state);
        cpu_barrier();
        while (volatile_read(probe_runs) == runs1) {
        }
        const bool before_switch = probe_saw_switch_pending;

        const bool want_inside_tick = p < kTickLevel;
        const bool want_before_switch = p < kSwitchLevel;
        Text name;
        name.add("an event at priority ")
            .add_uint(p)
            .add(want_inside_tick ? " preempts the tick" : " waits for the tick")
            .add(want_before_switch ? " and runs before a pending switch" : " and for a pending switch");
        // Raised in the tick and not taken there, it meets the switch the tick requested.
        const bool tick_case_ok =
            inside_tick ? want_inside_tick : !want_inside_tick && after_tick_before_switch == want_before_switch;
        check(name.str(), installed && tick_case_ok && before_switch == want_before_switch);
    }
    NVIC_ICER(static_cast<uint32_t>(kTestIrq) / 32u) = 1u << (static_cast<uint32_t>(kTestIrq) % 32u);
}

// ============================================================================
// The switch and an interrupt event that is still running. The context switch
// saves the interrupted context as a thread's and resumes another thread in
// thread mode, so it must never run while an event handler is active: the
// handler would be left active, and the core refuses to return to thread mode
// with an exception still active. An event at the least urgent priority the
// build accepts spins until the tick comes (the tick either preempts it or
// waits for it); if the switch the tick requests preempts the handler, the
// port records a handler-mode EXC_RETURN for the interrupted thread.
volatile bool long_event_saw_tick;
volatile uint32_t long_event_exc_return;
volatile uint32_t long_event_runs;

void long_event(void)
{
    const uint32_t t0 = SystemTime;
    long_event_saw_tick = false;
    for (uint32_t i = 0; i < 100000000u; ++i) {
        if (SystemTime != t0 || (SCB_ICSR & SCB_ICSR_PENDSTSET) != 0) {
            long_event_saw_tick = true;
            break;
        }
    }
    long_event_exc_return = PortExcReturn[running_slot()];
    long_event_runs = long_event_runs + 1;
}

void test_switch_outside_events(void)
{
    constexpr uint32_t p = kExpect.highest_event_priority;
    const bool installed = add_event(long_event, p, kTestIrq) == NO_ERROR;
    nap(1);  // the controller's slot now holds the EXC_RETURN of an ordinary switch
    long_event_runs = 0;
    pend_test_irq();
    while (volatile_read(long_event_runs) == 0) {
    }
    NVIC_ICER(static_cast<uint32_t>(kTestIrq) / 32u) = 1u << (static_cast<uint32_t>(kTestIrq) % 32u);
    const uint32_t exc_return = long_event_exc_return;
    const bool switch_inside = (exc_return & kExcReturnModeMask) == kExcReturnToHandler;
    Text name;
    name.add("no context switch runs inside an interrupt event at priority ")
        .add_uint(p)
        .add(" (tick ")
        .add_uint(kTickLevel)
        .add(", switch ")
        .add_uint(kSwitchLevel)
        .add(")");
    if (installed && long_event_saw_tick && !switch_inside) {
        check(name.str(), true);
        return;
    }
    name.add(switch_inside ? ": the switch preempted the handler, EXC_RETURN " : ": no tick came, EXC_RETURN ");
    board_print("FAIL ");
    board_print(name.str());
    board_print_hex(exc_return);
    board_print("\n");
    ++failed;
}

// ============================================================================
void test_periodic_event(void)
{
    while (volatile_read(event_runs) < kEventSamples) {
        nap(1);
    }
    bool on_period = event_times[0] == kEventPeriod;
    for (uint32_t i = 1; i < kEventSamples; ++i) {
        on_period = on_period && event_times[i] - event_times[i - 1] == kEventPeriod;
    }
    check("the periodic event runs every period, from the first period on", on_period);
}

} // namespace kernel_test
