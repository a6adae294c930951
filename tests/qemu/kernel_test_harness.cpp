// The kernel test's results, event log and helpers, and what the tick and the
// periodic event record for the checks (kernel_test.h).
#include "kernel_test.h"

namespace kernel_test {

uint32_t passed;
uint32_t failed;
volatile uint32_t ticks_taken_in_main;  // see board_tick_starting
uint32_t fpccr_after_init;
uint32_t idle_slot;
semaphore_t finished;

// ---- The build's names for the kernel calls the test makes -------------------
void nap(uint32_t ms)
{
    if constexpr (kShortNames) {
        OS_Sleep(ms);
    } else {
        sleep(ms);
    }
}

threadId_t own_id(void)
{
    if constexpr (kShortNames) {
        return GetThreadId();
    } else {
        return ZOLKA_GetThreadId();
    }
}

sched_err_code_t kill_thread(threadId_t id)
{
    if constexpr (kShortNames) {
        return KillThread(id);
    } else {
        return ZOLKA_KillThread(id);
    }
}

sched_err_code_t kill_self(void)
{
    if constexpr (kShortNames) {
        return KillSelf();
    } else {
        return ZOLKA_KillSelf();
    }
}

int32_t add_event(void (*handler)(void), uint32_t priority, int32_t irq)
{
    if constexpr (kExpect.event_call == qemu_expect::EventCall::APeriodic) {
        return ZOLKA_AddAPeriodicEvent(handler, priority, irq);
    } else {
        return ZOLKA_AddAperiodicEvent_Priority(handler, priority, irq);
    }
}

void launch(void)
{
    if constexpr (kExpect.launch_call == qemu_expect::LaunchCall::Launch) {
        ZOLKA_Launch();
    } else {
        ZOLKA_Launch_Priority();
    }
}

// ---- Results ------------------------------------------------------------------
void check(const char* name, bool ok)
{
    board_print(ok ? "PASS " : "FAIL ");
    board_print(name);
    board_print("\n");
    if (ok) {
        ++passed;
    } else {
        ++failed;
    }
}

// check() with the observed and expected values shown on failure.
void check_value(const char* name, uint32_t got, uint32_t want)
{
    if (got == want) {
        check(name, true);
        return;
    }
    board_print("FAIL ");
    board_print(name);
    board_print(" (got ");
    board_print_uint(got);
    board_print(", want ");
    board_print_uint(want);
    board_print(")\n");
    ++failed;
}

void check_hex(const char* name, uint32_t got, uint32_t want)
{
    if (got == want) {
        check(name, true);
        return;
    }
    board_print("FAIL ");
    board_print(name);
    board_print(" (got ");
    board_print_hex(got);
    board_print(", want ");
    board_print_hex(want);
    board_print(")\n");
    ++failed;
}

void info(const char* text)
{
    board_print("INFO ");
    board_print(text);
    board_print("\n");
}

void print_summary(void)
{
    board_print_uint(passed);
    board_print(" passed, ");
    board_print_uint(failed);
    board_print(" failed\n");
}

// ---- A log of events, appended by threads and handlers ----------------------
char event_log[64];
uint32_t event_log_length;

void log_event(char c)
{
    const int32_t state = StartCriticalSection();
    if (event_log_length < sizeof event_log - 1) {
        event_log[event_log_length++] = c;
        event_log[event_log_length] = '\0';
    }
    EndCriticalSection(state);
}

void clear_log(void)
{
    const int32_t state = StartCriticalSection();
    event_log_length = 0;
    event_log[0] = '\0';
    EndCriticalSection(state);
}

bool log_is(const char* expected)
{
    return std::strcmp(event_log, expected) == 0;
}

uint32_t running_slot(void)
{
    return static_cast<uint32_t>(CurrentlyRunningThread - threadControlBlocks);
}

uint32_t stack_pointer(void)
{
    uint32_t sp;
    __asm volatile("mov %0, sp" : "=r"(sp));
    return sp;
}

uint32_t control_register(void)
{
    uint32_t control;
    __asm volatile("mrs %0, control" : "=r"(control));
    return control;
}

// A thread entered through the wrong frame type starts with its stack pointer
// outside its own stack. In a handler, the stack is the interrupted thread's.
bool stack_pointer_in_slot(uint32_t slot)
{
    const uint32_t sp = stack_pointer();
    return sp > reinterpret_cast<uintptr_t>(&threadStacks[slot][0]) &&
           sp <= reinterpret_cast<uintptr_t>(&threadStacks[slot][zolka::kStackWords]);
}

void wait_finished(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        ZOLKA_WaitSemaphore(&finished);
    }
}

// Helpers end by returning from their entry functions; this waits until the
// kernel has taken them all off the ring.
void wait_helpers_gone(void)
{
    while (volatile_read(NumberOfThreads) > kBaseThreads) {
        nap(1);
    }
}

void add(void (*entry)(void), int32_t priority, const char* name)
{
    if (ZOLKA_AddThread__Def_Starvation(entry, priority, name) != NO_ERROR) {
        board_print("FAIL cannot add thread ");
        board_print(name);
        board_print("\n");
        ++failed;
    }
}

void pend_irq(int32_t irq)
{
    NVIC_ISPR(static_cast<uint32_t>(irq) / 32u) = 1u << (static_cast<uint32_t>(irq) % 32u);
    cpu_barrier();
}

void pend_test_irq(void)
{
    pend_irq(kTestIrq);
}

bool switch_pending(void)
{
    return (SCB_ICSR & SCB_ICSR_PENDSVSET) != 0;
}

// ---- What every tick sees before the kernel's tick runs -----------------------
volatile bool first_tick_seen;
uint32_t first_tick_slot;
bool first_tick_on_own_stack;

const tcb_t* volatile sleep_watch;   // a thread whose sleeping ticks are counted
volatile uint32_t asleep_ticks;

volatile bool pend_irq_in_tick;      // raise kTestIrq from inside the next tick
volatile uint32_t probe_runs;        // runs of priority_probe
volatile bool probe_ran_inside_tick;

void tick_observer(void)
{
    if (!first_tick_seen) {
        first_tick_seen = true;
        first_tick_slot = running_slot();
        first_tick_on_own_stack = stack_pointer_in_slot(first_tick_slot);
    }
    const tcb_t* const watched = sleep_watch;
    if (watched != nullptr && volatile_read(watched->asleep) != 0) {
        asleep_ticks = asleep_ticks + 1;
    }
    if (pend_irq_in_tick) {
        pend_irq_in_tick = false;
        const uint32_t runs_before = probe_runs;
        pend_test_irq();   // a more urgent line is taken right here
        probe_ran_inside_tick = probe_runs != runs_before;
    }
    SysTick_Handler();
}

// ---- Periodic event: its own timing, and a watchdog for the whole run --------
uint32_t event_times[kEventSamples];
uint32_t event_runs;

void periodic_probe(void)
{
    if (event_runs < kEventSamples) {
        event_times[event_runs] = SystemTime;
    }
    ++event_runs;
    if (SystemTime >= kWatchdogTicks) {
        board_print("FAIL watchdog: the run did not finish in ");
        board_print_uint(kWatchdogTicks);
        board_print(" ticks\n");
        ++failed;
        print_summary();
        board_exit(false);
    }
}

} // namespace kernel_test
