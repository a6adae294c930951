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
// counts and register contents, which do not depend on how fast QEMU runs.
#include <cstdint>
#include <cstring>

#include "board_mps2.h"
#include "build_expectations.h"
#include "cpu_core.h"
#include "msp432_registers.h"
#include "port/port.h"
#include "zolka.h"

extern "C" uint32_t PortExcReturn[zolka::kThreadSlots];

#ifndef ZOLKA_QEMU_BUILD
#error "compile with ZOLKA_QEMU_BUILD naming an entry of build_expectations.h"
#endif

namespace {

constexpr qemu_expect::Build kExpect = qemu_expect::ZOLKA_QEMU_BUILD;
static_assert(kExpect.thread_slots == zolka::kThreadSlots && kExpect.stack_words == zolka::kStackWords,
              "the image is compiled with another build's settings than its expectations describe");
constexpr bool kShortNames = kExpect.names == qemu_expect::CallNames::Short;

// Priorities in this file are written in the reference numbering, 1 the most
// urgent and 255 the least; rank() gives the build's own number for one.
constexpr int32_t rank(int32_t reference_priority)
{
    return kExpect.larger_is_more_urgent ? 256 - reference_priority : reference_priority;
}

constexpr int32_t kControllerPriority = rank(1);
constexpr int32_t kIdlePriority = rank(255);
constexpr uint32_t kBaseThreads = 2;  // controller and idle
constexpr uint32_t kTickLevel = kExpect.tick_priority_byte >> 5u;
constexpr uint32_t kSwitchLevel = kExpect.switch_priority_byte >> 5u;
constexpr uint32_t kExcReturnBasic = 0xFFFFFFF9u;
constexpr uint32_t kExcReturnExtended = 0xFFFFFFE9u;
constexpr uint32_t kExcReturnFrameTypeBasic = 0x10u;   // bit 4: set for a basic frame
constexpr uint32_t kExcReturnModeMask = 0xFu;
constexpr uint32_t kExcReturnToHandler = 0x1u;
// An FPU thread resumes through an extended frame, unless the build has
// switched automatic state preservation off.
constexpr uint32_t kExcReturnFpuThread = kExpect.fp_shared ? kExcReturnBasic : kExcReturnExtended;
constexpr uint32_t kControlFpca = 0x4u;
constexpr uint32_t kWatchdogTicks = 3000;  // a whole run takes about 150
constexpr uint32_t kEventPeriod = 4;
// An NVIC line the AN386 leaves idle and every build accepts.
constexpr int32_t kTestIrq = 25;
static_assert(kTestIrq >= kExpect.lowest_event_irq && kTestIrq <= kExpect.highest_event_irq);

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
// A check's name with numbers in it, built without the heap.
class Text {
public:
    Text& add(const char* s)
    {
        while (*s != '\0' && length_ < sizeof text_ - 1) {
            text_[length_++] = *s++;
        }
        text_[length_] = '\0';
        return *this;
    }
    Text& add_int(int32_t value)
    {
        if (value < 0) {
            add("-");
        }
        return add_uint(static_cast<uint32_t>(value < 0 ? -value : value));
    }
    Text& add_uint(uint32_t value)
    {
        char digits[11];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10u);
            value /= 10u;
        } while (value != 0);
        while (n > 0 && length_ < sizeof text_ - 1) {
            text_[length_++] = digits[--n];
        }
        text_[length_] = '\0';
        return *this;
    }
    const char* str() const { return text_; }

private:
    char text_[192] = {};
    uint32_t length_ = 0;
};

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
constexpr uint32_t kEventSamples = 8;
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
// Floating-point and integer context across preemption.
//
// Thread A (priority 5) loads a pattern into its registers and calls sleep()
// from inside the same asm block, so it is switched out with them live; it
// stores them back when it wakes. Where every thread has its own
// floating-point context these are s0-s31; where the build shares the FPU
// among threads, A uses no FPU at all and does this with r4-r11, so that the
// FPU belongs to B alone. fpu_b (6) loads its own s0-s31 pattern and spins
// until A has finished another round, i.e. until A has preempted it
// mid-block. int_c (7) does the same with r4-r11 and never touches the FPU,
// so its frames are basic. Any register the switch loses shows up as a
// mismatch. The FPU threads also run a long float series whose result must
// equal the one main computed before the kernel started.
constexpr uint32_t kFpRounds = 24;
constexpr uint32_t kSeriesTerms = 60000;

volatile uint32_t rounds_a;
uint32_t reg_mismatches[3];
uint32_t reg_rounds[3];
uint32_t context_slots[3];
uint32_t fpu_b_control;
float series_expected[2];
float series_result[2];

__attribute__((noinline)) float float_series(uint32_t seed, uint32_t terms)
{
    float sum = 0.0f;
    float x = 1.0f + 0.25f * static_cast<float>(seed);
    float y = 0.5f;
    for (uint32_t k = 1; k <= terms; ++k) {
        const float kf = static_cast<float>(k);
        sum += x / kf - y / (kf + 0.5f);
        x = x * 0.9999f + 0.125f;
        y = y * 1.0001f - 0.0625f * (y / (kf + 3.0f));
    }
    return sum;
}

uint32_t register_pattern(uint32_t thread, uint32_t round, uint32_t reg)
{
    return 0x40000000u | (thread << 20) | (round << 8) | reg;
}

#define LOW_S_REGISTERS                                                                                 \
    "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11", "s12", "s13", "s14", "s15"
#define ALL_S_REGISTERS                                                                                \
    LOW_S_REGISTERS, "s16", "s17", "s18", "s19", "s20", "s21", "s22", "s23", "s24", "s25", "s26", "s27", \
        "s28", "s29", "s30", "s31"

// s0-s31 from regs, *loaded = 1, sleep(1) with them live, s0-s31 back into
// regs. sleep() is integer code: only a switch that loses them can change them.
void fpu_registers_across_sleep(uint32_t* regs, volatile uint32_t* loaded)
{
    __asm volatile("vldmia %[regs], {s0-s31}\n\t"
                   "movs r0, #1\n\t"
                   "str r0, [%[loaded]]\n\t"
                   "bl sleep\n\t"
                   "vstmia %[regs], {s0-s31}\n\t"
                   :
                   : [regs] "r"(regs), [loaded] "r"(loaded)
                   : "r0", "r1", "r2", "r3", "r12", "lr", "memory", "cc", ALL_S_REGISTERS);
}

// r4-r11 from regs, sleep(1) with them live, r4-r11 back into regs. No FPU.
void integer_registers_across_sleep(uint32_t* regs)
{
    register uint32_t* base __asm("r0") = regs;
    __asm volatile("push {r0, r1}\n\t"
                   "ldmia r0, {r4-r11}\n\t"
                   "movs r0, #1\n\t"
                   "bl sleep\n\t"
                   "pop {r0, r1}\n\t"
                   "stmia r0, {r4-r11}\n\t"
                   : "+r"(base)
                   :
                   : "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "lr", "memory",
                     "cc", LOW_S_REGISTERS);
}

// s0-s31 from regs, spin until *watch differs from seen, s0-s31 back into regs.
void fpu_registers_across_preemption(uint32_t* regs, const volatile uint32_t* watch, uint32_t seen)
{
    __asm volatile("vldmia %[regs], {s0-s31}\n"
                   "1:\n\t"
                   "ldr r1, [%[watch]]\n\t"
                   "cmp r1, %[seen]\n\t"
                   "beq 1b\n\t"
                   "vstmia %[regs], {s0-s31}\n\t"
                   :
                   : [regs] "r"(regs), [watch] "r"(watch), [seen] "r"(seen)
                   : "r1", "memory", "cc", ALL_S_REGISTERS);
}

// r4-r11 from regs, spin until *watch differs from seen, r4-r11 back into regs.
void integer_registers_across_preemption(uint32_t* regs, const volatile uint32_t* watch, uint32_t seen)
{
    __asm volatile("ldmia %[regs], {r4-r11}\n"
                   "1:\n\t"
                   "ldr r1, [%[watch]]\n\t"
                   "cmp r1, %[seen]\n\t"
                   "beq 1b\n\t"
                   "stmia %[regs], {r4-r11}\n\t"
                   :
                   : [regs] "r"(regs), [watch] "r"(watch), [seen] "r"(seen)
                   : "r1", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "memory", "cc");
}

// One round of thread `thread`: its pattern through the registers of one of
// the helpers above; returns how many registers came back wrong.
enum class Registers { FpuAcrossSleep, IntegerAcrossSleep, FpuAcrossPreemption, IntegerAcrossPreemption };

uint32_t register_round(Registers kind, uint32_t thread, uint32_t round, const volatile uint32_t* watch,
                        uint32_t seen)
{
    uint32_t regs[32];
    const uint32_t count = kind == Registers::IntegerAcrossSleep || kind == Registers::IntegerAcrossPreemption ? 8 : 32;
    for (uint32_t k = 0; k < count; ++k) {
        regs[k] = register_pattern(thread, round, k);
    }
    volatile uint32_t loaded = 0;
    switch (kind) {
    case Registers::FpuAcrossSleep: fpu_registers_across_sleep(regs, &loaded); break;
    case Registers::IntegerAcrossSleep: integer_registers_across_sleep(regs); break;
    case Registers::FpuAcrossPreemption: fpu_registers_across_preemption(regs, watch, seen); break;
    case Registers::IntegerAcrossPreemption: integer_registers_across_preemption(regs, watch, seen); break;
    }
    uint32_t wrong = 0;
    for (uint32_t k = 0; k < count; ++k) {
        wrong += regs[k] != register_pattern(thread, round, k) ? 1u : 0u;
    }
    return wrong;
}

void register_thread_a(void)
{
    context_slots[0] = running_slot();
    if constexpr (!kExpect.fp_shared) {
        series_result[0] = float_series(0, kSeriesTerms);
    }
    constexpr Registers kind = kExpect.fp_shared ? Registers::IntegerAcrossSleep : Registers::FpuAcrossSleep;
    for (uint32_t round = 0; round < kFpRounds; ++round) {
        reg_mismatches[0] += register_round(kind, 0, round, nullptr, 0);
        ++reg_rounds[0];
        rounds_a = rounds_a + 1;
    }
    ZOLKA_SignalSemaphore(&finished);
}

void fpu_thread_b(void)
{
    context_slots[1] = running_slot();
    series_result[1] = float_series(1, kSeriesTerms);
    fpu_b_control = control_register();
    for (uint32_t round = 0;; ++round) {
        const uint32_t seen = rounds_a;
        if (seen >= kFpRounds) {
            break;
        }
        reg_mismatches[1] += register_round(Registers::FpuAcrossPreemption, 1, round, &rounds_a, seen);
        ++reg_rounds[1];
        nap(1);  // lets int_c run
    }
    ZOLKA_SignalSemaphore(&finished);
}

void integer_thread_c(void)
{
    context_slots[2] = running_slot();
    for (uint32_t round = 0;; ++round) {
        const uint32_t seen = rounds_a;
        if (seen >= kFpRounds) {
            break;
        }
        reg_mismatches[2] += register_round(Registers::IntegerAcrossPreemption, 2, round, &rounds_a, seen);
        ++reg_rounds[2];
    }
    ZOLKA_SignalSemaphore(&finished);
}

void test_context_switch_registers(void)
{
    add(register_thread_a, rank(5), kExpect.fp_shared ? "int_a" : "fpu_a");
    add(fpu_thread_b, rank(6), "fpu_b");
    add(integer_thread_c, rank(7), "int_c");
    wait_finished(3);
    const uint32_t exc_a = PortExcReturn[context_slots[0]];
    const uint32_t exc_b = PortExcReturn[context_slots[1]];
    const uint32_t exc_c = PortExcReturn[context_slots[2]];
    wait_helpers_gone();
    if constexpr (kExpect.fp_shared) {
        check_value("r4-r11 survive a switch inside sleep (int_a, no FPU)", reg_mismatches[0], 0);
        check_value("s0-s31 of the only FPU thread survive preemption by integer-only threads (fpu_b)",
                    reg_mismatches[1], 0);
    } else {
        check_value("s0-s31 survive a switch inside sleep (fpu_a)", reg_mismatches[0], 0);
        check_value("s0-s31 survive preemption mid-computation (fpu_b)", reg_mismatches[1], 0);
    }
    check_value("r4-r11 survive preemption on a basic frame (int_c)", reg_mismatches[2], 0);
    check("every register thread completed rounds",
          reg_rounds[0] == kFpRounds && reg_rounds[1] > 0 && reg_rounds[2] > 0);
    if constexpr (kExpect.fp_shared) {
        check("a float series preempted by integer-only threads matches the reference",
              std::memcmp(&series_result[1], &series_expected[1], sizeof(float)) == 0);
        check("every thread resumes through a basic frame, the FPU thread too, and FPCA stays clear",
              exc_a == kExcReturnBasic && exc_b == kExcReturnBasic && exc_c == kExcReturnBasic &&
                  (fpu_b_control & kControlFpca) == 0);
    } else {
        check("float series computed under preemption match the reference",
              std::memcmp(series_result, series_expected, sizeof series_result) == 0);
        check("FPU threads resume through extended frames, the integer thread through basic ones",
              exc_a == kExcReturnExtended && exc_b == kExcReturnExtended && exc_c == kExcReturnBasic &&
                  (fpu_b_control & kControlFpca) != 0);
    }
}

// ============================================================================
// Two FPU threads at once. fpu_x loads a pattern and spins until fpu_y, more
// urgent, has preempted it, loaded its own pattern and gone to sleep with it
// live. Where each thread has its own floating-point context, fpu_x gets its
// pattern back; where the build shares the FPU among threads it finds fpu_y's,
// by design, which is reported rather than failed.
volatile uint32_t fpu_y_loaded;
uint32_t fpu_x_changed_low;    // of s0-s15
uint32_t fpu_x_changed_high;   // of s16-s31

void fpu_thread_x(void)
{
    uint32_t regs[32];
    for (uint32_t k = 0; k < 32; ++k) {
        regs[k] = register_pattern(8, 0, k);
    }
    fpu_registers_across_preemption(regs, &fpu_y_loaded, 0);
    for (uint32_t k = 0; k < 32; ++k) {
        const uint32_t changed = regs[k] != register_pattern(8, 0, k) ? 1u : 0u;
        (k < 16 ? fpu_x_changed_low : fpu_x_changed_high) += changed;
    }
    ZOLKA_SignalSemaphore(&finished);
}

void fpu_thread_y(void)
{
    nap(2);  // fpu_x loads its pattern meanwhile
    uint32_t regs[32];
    for (uint32_t k = 0; k < 32; ++k) {
        regs[k] = register_pattern(9, 0, k);
    }
    fpu_registers_across_sleep(regs, &fpu_y_loaded);
    ZOLKA_SignalSemaphore(&finished);
}

void test_fpu_between_threads(void)
{
    fpu_y_loaded = 0;
    add(fpu_thread_x, rank(8), "fpu_x");
    add(fpu_thread_y, rank(7), "fpu_y");
    wait_finished(2);
    wait_helpers_gone();
    if constexpr (kExpect.fp_shared) {
        Text text;
        text.add("s0-s31 are shared by all threads in this build: another thread changed ")
            .add_uint(fpu_x_changed_high)
            .add(" of s16-s31 and ")
            .add_uint(fpu_x_changed_low)
            .add(" of s0-s15 of a preempted thread");
        info(text.str());
    } else {
        check_value("s0-s31 of a preempted thread survive another thread's FPU use",
                    fpu_x_changed_low + fpu_x_changed_high, 0);
    }
}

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
// FIFOs: order through a blocking reader, and the oldest word dropped when full.
constexpr uint32_t kFifoWordsSent = 9;
uint32_t fifo_received[kFifoWordsSent];

void fifo_consumer(void)
{
    for (uint32_t i = 0; i < kFifoWordsSent; ++i) {
        fifo_received[i] = readFIFO(0);
        log_event('c');
    }
    ZOLKA_SignalSemaphore(&finished);
}

void fifo_producer(void)
{
    // Three words at a time, inside a critical section so that the consumer
    // cannot take one before the batch is complete.
    for (uint32_t i = 0; i < kFifoWordsSent; i += 3) {
        const int32_t state = StartCriticalSection();
        for (uint32_t j = i; j < i + 3; ++j) {
            writeFIFO(0, 100u + j);
        }
        log_event('p');
        EndCriticalSection(state);
        nap(1);  // the consumer empties the FIFO and blocks again
    }
    ZOLKA_SignalSemaphore(&finished);
}

void test_fifo(void)
{
    const bool init_ok = ZOLKA_InitFIFO(0) == 1 && ZOLKA_InitFIFO(1) == 1 && ZOLKA_InitFIFO(4) == 2;
    clear_log();
    add(fifo_consumer, rank(4), "consumer");
    add(fifo_producer, rank(12), "producer");
    wait_finished(2);
    wait_helpers_gone();
    bool in_order = true;
    for (uint32_t i = 0; i < kFifoWordsSent; ++i) {
        in_order = in_order && fifo_received[i] == 100u + i;
    }
    check("FIFO words reach a blocking reader in order", init_ok && in_order && log_is("pcccpcccpccc"));

    constexpr uint32_t kCapacity = kFifoWords - 1;
    uint32_t plain_writes = 0;
    uint32_t dropping_writes = 0;
    for (uint32_t i = 1; i <= kCapacity + 2; ++i) {
        const int32_t result = writeFIFO(1, i);
        plain_writes += result == 1 ? 1u : 0u;
        dropping_writes += result == 2 ? 1u : 0u;
    }
    bool oldest_dropped = true;
    for (uint32_t i = 3; i <= kCapacity + 2; ++i) {
        oldest_dropped = oldest_dropped && readFIFO(1) == i;
    }
    check("a full FIFO drops its oldest words and counts them",
          plain_writes == kCapacity && dropping_writes == 2 && FIFOs[1].LostData == 2 && oldest_dropped &&
              FIFOs[1].CurrentSize == 0);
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

// ============================================================================
// Where the FPU is shared, no switch ever asks for an extended frame: every
// slot a thread has used resumes through a basic one.
void test_frames(void)
{
    if constexpr (kExpect.fp_shared) {
        uint32_t used = 0;
        uint32_t extended = 0;
        for (uint32_t slot = 0; slot < zolka::kThreadSlots; ++slot) {
            const uint32_t exc_return = PortExcReturn[slot];
            if (exc_return != 0) {
                ++used;
                extended += (exc_return & kExcReturnFrameTypeBasic) == 0 ? 1u : 0u;
            }
        }
        check("every slot's last EXC_RETURN is for a basic frame", used == zolka::kThreadSlots && extended == 0);
    }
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

} // namespace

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
