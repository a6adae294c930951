// The kernel on a real Cortex-M4F core (QEMU mps2-an386): the same kernel
// sources and Cortex-M4 port as the chip images, with the reference settings,
// switching on the real PendSV and SysTick.
//
// A controller thread (priority 1) runs the checks one after another; each
// check starts helper threads, waits for them on the `finished` semaphore and
// waits until they have ended. An idle thread (255) runs when nothing else is
// ready. The one periodic event records when it runs and stops a run that
// hangs. One line per check goes to UART0, then "N passed, M failed", and the
// run ends through semihosting with the status.
//
// Nothing here asserts on host time: every expectation is about order, tick
// counts and register contents, which do not depend on how fast QEMU runs.
#include <cstdint>
#include <cstring>

#include "board_mps2.h"
#include "cpu_core.h"
#include "msp432_registers.h"
#include "port/port.h"
#include "zolka.h"

extern "C" uint32_t PortExcReturn[zolka::kThreadSlots];

namespace {

constexpr int32_t kControllerPriority = 1;
constexpr int32_t kIdlePriority = 255;
constexpr uint32_t kBaseThreads = 2;  // controller and idle
constexpr uint32_t kExcReturnBasic = 0xFFFFFFF9u;
constexpr uint32_t kExcReturnExtended = 0xFFFFFFE9u;
constexpr uint32_t kWatchdogTicks = 20000;
constexpr uint32_t kEventPeriod = 4;
// An NVIC line the AN386 leaves idle; the kernel accepts lines 0..40.
constexpr int32_t kTestIrq = 25;

uint32_t passed;
uint32_t failed;
volatile uint32_t ticks_taken_in_main;  // see board_tick_starting
semaphore_t finished;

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

// A thread entered through the wrong frame type starts with its stack pointer
// outside its own stack.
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
        sleep(1);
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
// Floating-point and integer context across preemption.
//
// fpu_a (priority 5) loads a pattern into s0-s31 and calls sleep() from inside
// the same asm block, so it is switched out with all 32 registers live; it
// stores them back when it wakes. fpu_b (6) loads its own pattern and spins
// until fpu_a has finished another round, i.e. until fpu_a has preempted it
// mid-block. int_c (7) does the same with r4-r11 and never touches the FPU, so
// its frames are basic while the others' are extended. Any register the switch
// loses shows up as a mismatch. Both FPU threads also run a long float series
// whose result must equal the one main computed before the kernel started.
constexpr uint32_t kFpRounds = 24;
constexpr uint32_t kSeriesTerms = 60000;

volatile uint32_t rounds_a;
uint32_t fpu_mismatches[2];
uint32_t fpu_rounds[2];
uint32_t int_mismatches;
uint32_t int_rounds;
uint32_t context_slots[3];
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

uint32_t fpu_pattern(uint32_t thread, uint32_t round, uint32_t reg)
{
    return 0x40000000u | (thread << 20) | (round << 8) | reg;
}

#define ALL_S_REGISTERS                                                                                      \
    "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11", "s12", "s13", "s14", "s15", "s16", \
        "s17", "s18", "s19", "s20", "s21", "s22", "s23", "s24", "s25", "s26", "s27", "s28", "s29", "s30", "s31"

// s0-s31 from regs, sleep(1) with them live, s0-s31 back into regs. sleep()
// is integer code: only a switch that loses them can change them.
void fpu_registers_across_sleep(uint32_t* regs)
{
    __asm volatile("vldmia %[regs], {s0-s31}\n\t"
                   "movs r0, #1\n\t"
                   "bl sleep\n\t"
                   "vstmia %[regs], {s0-s31}\n\t"
                   :
                   : [regs] "r"(regs)
                   : "r0", "r1", "r2", "r3", "r12", "lr", "memory", "cc", ALL_S_REGISTERS);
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

uint32_t fpu_round(uint32_t thread, uint32_t round, const volatile uint32_t* watch, uint32_t seen)
{
    uint32_t regs[32];
    for (uint32_t k = 0; k < 32; ++k) {
        regs[k] = fpu_pattern(thread, round, k);
    }
    if (watch == nullptr) {
        fpu_registers_across_sleep(regs);
    } else {
        fpu_registers_across_preemption(regs, watch, seen);
    }
    uint32_t wrong = 0;
    for (uint32_t k = 0; k < 32; ++k) {
        wrong += regs[k] != fpu_pattern(thread, round, k) ? 1u : 0u;
    }
    return wrong;
}

void fpu_thread_a(void)
{
    context_slots[0] = running_slot();
    series_result[0] = float_series(0, kSeriesTerms);
    for (uint32_t round = 0; round < kFpRounds; ++round) {
        fpu_mismatches[0] += fpu_round(0, round, nullptr, 0);
        ++fpu_rounds[0];
        rounds_a = rounds_a + 1;
    }
    ZOLKA_SignalSemaphore(&finished);
}

void fpu_thread_b(void)
{
    context_slots[1] = running_slot();
    series_result[1] = float_series(1, kSeriesTerms);
    for (uint32_t round = 0;; ++round) {
        const uint32_t seen = rounds_a;
        if (seen >= kFpRounds) {
            break;
        }
        fpu_mismatches[1] += fpu_round(1, round, &rounds_a, seen);
        ++fpu_rounds[1];
        sleep(1);  // lets int_c run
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
        uint32_t regs[8];
        for (uint32_t k = 0; k < 8; ++k) {
            regs[k] = 0x7000u + (round << 4) + k;
        }
        integer_registers_across_preemption(regs, &rounds_a, seen);
        for (uint32_t k = 0; k < 8; ++k) {
            int_mismatches += regs[k] != 0x7000u + (round << 4) + k ? 1u : 0u;
        }
        ++int_rounds;
    }
    ZOLKA_SignalSemaphore(&finished);
}

void test_context_switch_registers(void)
{
    add(fpu_thread_a, 5, "fpu_a");
    add(fpu_thread_b, 6, "fpu_b");
    add(integer_thread_c, 7, "int_c");
    wait_finished(3);
    const uint32_t exc_a = PortExcReturn[context_slots[0]];
    const uint32_t exc_b = PortExcReturn[context_slots[1]];
    const uint32_t exc_c = PortExcReturn[context_slots[2]];
    wait_helpers_gone();
    check_value("s0-s31 survive a switch inside sleep (fpu_a)", fpu_mismatches[0], 0);
    check_value("s0-s31 survive preemption mid-computation (fpu_b)", fpu_mismatches[1], 0);
    check_value("r4-r11 survive preemption on a basic frame (int_c)", int_mismatches, 0);
    check("every register thread completed rounds",
          fpu_rounds[0] == kFpRounds && fpu_rounds[1] > 0 && int_rounds > 0);
    check("float series computed under preemption match the reference",
          std::memcmp(series_result, series_expected, sizeof series_result) == 0);
    check("FPU threads resume through extended frames, the integer thread through basic ones",
          exc_a == kExcReturnExtended && exc_b == kExcReturnExtended && exc_c == kExcReturnBasic);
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
    sleep(1);
    ZOLKA_SignalSemaphore(&finished);
}

void test_semaphore_handover(void)
{
    clear_log();
    ZOLKA_InitSemaphore(&lock, 1);
    ZOLKA_InitSemaphore(&go_high, 0);
    high_is_waiting = 0;
    add(lock_high, 5, "lock_high");
    add(lock_low, 20, "lock_low");
    wait_finished(2);
    wait_helpers_gone();
    check("a released lock goes to the blocked higher-priority thread",
          log_is("LwrH") && lock_value_while_high_holds == 0 && lock == 1);
}

// ============================================================================
// Sleep: a sleeper gives the processor away and wakes no earlier than asked;
// sleepers wake in the order of their wake times.
volatile uint32_t busy_count;
volatile uint32_t busy_stop;

void busy_low(void)
{
    while (busy_stop == 0) {
        busy_count = busy_count + 1;
    }
    ZOLKA_SignalSemaphore(&finished);
}

// The two wake times are far apart, so the order does not depend on which
// tick each sleeper started in.
void sleeper_long(void)
{
    sleep(20);
    log_event('L');
    ZOLKA_SignalSemaphore(&finished);
}

void sleeper_short(void)
{
    sleep(2);
    log_event('S');
    ZOLKA_SignalSemaphore(&finished);
}

void test_sleep(void)
{
    clear_log();
    busy_stop = 0;
    add(busy_low, 20, "busy");
    add(sleeper_long, 3, "sleep_long");
    add(sleeper_short, 4, "sleep_short");
    const uint32_t t0 = SystemTime;
    const uint32_t count0 = busy_count;
    sleep(10);
    const uint32_t t1 = SystemTime;
    const uint32_t count1 = busy_count;
    busy_stop = 1;
    wait_finished(3);
    wait_helpers_gone();
    check("sleep(10) wakes no earlier than 10 ticks later", t1 - t0 >= 10);
    check("a sleeping thread lets lower-priority threads run", count1 != count0);
    check("sleepers wake in the order of their wake times", log_is("SL"));
}

// ============================================================================
// Killing: a killed thread never runs again, its slot is reused with a fresh
// id and a fresh frame type, a thread that returns ends, KillSelf does not return.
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
    reuse_id = ZOLKA_GetThreadId();
    ZOLKA_SignalSemaphore(&finished);
}

void self_killer(void)
{
    log_event('k');
    ZOLKA_SignalSemaphore(&finished);
    ZOLKA_KillSelf();
    log_event('!');  // never: KillSelf does not return to a thread that is not the last
    for (;;) {
    }
}

void test_kill(void)
{
    victim_count = 0;
    add(fpu_victim, 10, "victim");
    sleep(3);
    const uint32_t threads_with_victim = NumberOfThreads;
    const threadId_t victim_id = threadControlBlocks[victim_slot].id;
    const uint32_t victim_exc_return = PortExcReturn[victim_slot];
    const bool victim_ran = victim_count != 0;
    const sched_err_code_t kill_result = ZOLKA_KillThread(victim_id);
    const uint32_t count_at_kill = victim_count;
    sleep(3);
    const bool victim_stopped = victim_count == count_at_kill;
    const sched_err_code_t second_kill = ZOLKA_KillThread(victim_id);
    check("a killed thread leaves the ring and never runs again",
          victim_ran && victim_exc_return == kExcReturnExtended && kill_result == NO_ERROR && victim_stopped &&
              NumberOfThreads == threads_with_victim - 1 && second_kill == THREAD_DOES_NOT_EXIST);

    reuse_slot = 0xFFFFFFFFu;
    add(slot_reuser, 10, "reuser");
    wait_finished(1);
    wait_helpers_gone();
    check("the freed slot is reused with a new id and starts on a basic frame",
          reuse_slot == victim_slot && reuse_id != victim_id && reuse_id != 0 && reuse_on_own_stack);
    check("a thread whose entry function returns is ended",
          threadControlBlocks[reuse_slot].alive == 0 && NumberOfThreads == kBaseThreads);

    clear_log();
    add(self_killer, 5, "self_killer");
    wait_finished(1);
    wait_helpers_gone();
    sleep(2);
    check("ZOLKA_KillSelf ends the caller", log_is("k"));
}

// ============================================================================
// Interrupt event: installed into the RAM vector table, pended in software
// through the NVIC, held off by a critical section, run in handler mode.
semaphore_t irq_signal;
volatile uint32_t irq_runs;
volatile uint32_t irq_exception_number;

void test_irq_handler(void)
{
    uint32_t ipsr;
    __asm volatile("mrs %0, ipsr" : "=r"(ipsr));
    irq_exception_number = ipsr;
    irq_runs = irq_runs + 1;
    ZOLKA_SignalSemaphore(&irq_signal);
}

void pend_test_irq(void)
{
    NVIC_ISPR(static_cast<uint32_t>(kTestIrq) / 32u) = 1u << (static_cast<uint32_t>(kTestIrq) % 32u);
    cpu_barrier();
}

void test_interrupt_event(void)
{
    ZOLKA_InitSemaphore(&irq_signal, 0);
    const bool bad_line = ZOLKA_AddAperiodicEvent_Priority(test_irq_handler, 2, 41) == IRQn_INVALID;
    const bool bad_priority = ZOLKA_AddAperiodicEvent_Priority(test_irq_handler, 7, kTestIrq) == HWI_PRIORITY_INVALID;
    const sched_err_code_t added = ZOLKA_AddAperiodicEvent_Priority(test_irq_handler, 2, kTestIrq);
    const bool table_in_ram = uint32_t(SCB_VTOR) == reinterpret_cast<uintptr_t>(RamVectorTable) &&
                              RamVectorTable[kCoreExceptionCount + kTestIrq] ==
                                  reinterpret_cast<uintptr_t>(&test_irq_handler);
    check("interrupt events are checked and installed in the RAM vector table",
          bad_line && bad_priority && added == NO_ERROR && table_in_ram);

    pend_test_irq();
    ZOLKA_WaitSemaphore(&irq_signal);
    check("a pended line runs its event handler once, in handler mode",
          irq_runs == 1 && irq_exception_number == kCoreExceptionCount + kTestIrq);

    const int32_t state = StartCriticalSection();
    pend_test_irq();
    const uint32_t runs_while_masked = irq_runs;
    EndCriticalSection(state);
    ZOLKA_WaitSemaphore(&irq_signal);
    check("an event pended inside a critical section runs when it ends", runs_while_masked == 1 && irq_runs == 2);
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
        sleep(1);  // the consumer empties the FIFO and blocks again
    }
    ZOLKA_SignalSemaphore(&finished);
}

void test_fifo(void)
{
    const bool init_ok = ZOLKA_InitFIFO(0) == 1 && ZOLKA_InitFIFO(1) == 1 && ZOLKA_InitFIFO(4) == 2;
    clear_log();
    add(fifo_consumer, 4, "consumer");
    add(fifo_producer, 12, "producer");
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
// Every slot in use: the table fills up, the next thread is refused, and all
// of them run and end.
semaphore_t parking;
volatile uint32_t parked_runs;

void parked_thread(void)
{
    ZOLKA_WaitSemaphore(&parking);
    parked_runs = parked_runs + 1;
    ZOLKA_SignalSemaphore(&finished);
}

void test_all_slots(void)
{
    ZOLKA_InitSemaphore(&parking, 0);
    parked_runs = 0;
    constexpr uint32_t kParked = zolka::kMaxLiveThreads - kBaseThreads;
    for (uint32_t i = 0; i < kParked; ++i) {
        add(parked_thread, 30, "parked");
    }
    const bool full = NumberOfThreads == zolka::kMaxLiveThreads;
    const bool refused = ZOLKA_AddThread__Def_Starvation(parked_thread, 30, "extra") == THREAD_LIMIT_REACHED;
    sleep(2);  // every parked thread runs and blocks
    for (uint32_t i = 0; i < kParked; ++i) {
        ZOLKA_SignalSemaphore(&parking);
    }
    wait_finished(kParked);
    wait_helpers_gone();
    check("all slots fill, the next thread is refused, and every thread runs",
          full && refused && parked_runs == kParked && parking == 0);
}

// ============================================================================
void test_periodic_event(void)
{
    while (volatile_read(event_runs) < kEventSamples) {
        sleep(1);
    }
    bool on_period = event_times[0] == kEventPeriod;
    for (uint32_t i = 1; i < kEventSamples; ++i) {
        on_period = on_period && event_times[i] - event_times[i - 1] == kEventPeriod;
    }
    check("the periodic event runs every period, from the first period on", on_period);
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
    board_print("INFO deepest thread stack use: ");
    board_print_uint(deepest);
    board_print(" of ");
    board_print_uint(zolka::kStackWords);
    board_print(" words\n");
    check("every thread stack keeps a margin below its deepest use",
          deepest <= zolka::kStackWords - kStackMarginWords);
}

// ============================================================================
void controller(void)
{
    uint32_t control;
    __asm volatile("mrs %0, control" : "=r"(control));
    const bool own_stack = stack_pointer_in_slot(running_slot());
    board_print("ZOLKA kernel test on mps2-an386 (Cortex-M4F)\n");
    check("the first thread starts on its own stack, on MSP, without FPU context",
          control == 0 && own_stack && running_slot() == 0);
    check("launch masks interrupts: a tick pended in main waits for the first thread", ticks_taken_in_main == 0);
    // Thread stacks on 8-byte boundaries keep the procedure call standard's
    // stack alignment for every thread (doubles and 64-bit varargs need it).
    check("thread stacks are 8-byte aligned", (reinterpret_cast<uintptr_t>(&threadStacks[0][0]) & 7u) == 0);
    test_critical_sections();
    test_context_switch_registers();
    test_semaphore_handover();
    test_sleep();
    test_kill();
    test_interrupt_event();
    test_fifo();
    test_all_slots();
    test_periodic_event();
    test_stack_high_water();
    print_summary();
    board_exit(failed == 0);
}

void idle(void)
{
    for (;;) {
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
    // Reference results, computed before any thread or tick exists.
    series_expected[0] = float_series(0, kSeriesTerms);
    series_expected[1] = float_series(1, kSeriesTerms);
    ZOLKA_InitSemaphore(&finished, 0);
    add(controller, kControllerPriority, "controller");
    add(idle, kIdlePriority, "idle");
    ZOLKA_AddPeriodicEvent(periodic_probe, kEventPeriod);
    ZOLKA_Launch_Priority();
    board_print("FAIL the kernel did not launch\n");
    board_exit(false);
}
