// The kernel test on QEMU: what its parts share. One program runs every
// check of the kernel on one build (kernel_test.cpp says how); the checks are
// split by kernel object into kernel_test_<object>.cpp, and this header holds
// the build's expectations, the results, the event log, the helpers that add
// and wait for threads, and the state the tick observer and the periodic
// probe keep for them.
#pragma once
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

namespace kernel_test {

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
constexpr uint32_t kEventSamples = 8;
constexpr uint32_t kSeriesTerms = 60000;

// ---- Run state (kernel_test_harness.cpp) ----------------------------------------
extern uint32_t passed;
extern uint32_t failed;
extern volatile uint32_t ticks_taken_in_main;  // see board_tick_starting
extern uint32_t fpccr_after_init;
extern uint32_t idle_slot;
extern semaphore_t finished;

// ---- The build's names for the kernel calls the test makes -------------------
void nap(uint32_t ms);
threadId_t own_id(void);
sched_err_code_t kill_thread(threadId_t id);
sched_err_code_t kill_self(void);
int32_t add_event(void (*handler)(void), uint32_t priority, int32_t irq);
void launch(void);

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

void check(const char* name, bool ok);
// check() with the observed and expected values shown on failure.
void check_value(const char* name, uint32_t got, uint32_t want);
void check_hex(const char* name, uint32_t got, uint32_t want);
void info(const char* text);
void print_summary(void);

// ---- A log of events, appended by threads and handlers ----------------------
void log_event(char c);
void clear_log(void);
bool log_is(const char* expected);

// ---- Threads and lines --------------------------------------------------------
uint32_t running_slot(void);
uint32_t stack_pointer(void);
uint32_t control_register(void);
// A thread entered through the wrong frame type starts with its stack pointer
// outside its own stack. In a handler, the stack is the interrupted thread's.
bool stack_pointer_in_slot(uint32_t slot);
void wait_finished(uint32_t count);
// Helpers end by returning from their entry functions; this waits until the
// kernel has taken them all off the ring.
void wait_helpers_gone(void);
void add(void (*entry)(void), int32_t priority, const char* name);
void pend_irq(int32_t irq);
void pend_test_irq(void);
bool switch_pending(void);

// ---- What every tick sees before the kernel's tick runs -----------------------
extern volatile bool first_tick_seen;
extern uint32_t first_tick_slot;
extern bool first_tick_on_own_stack;
extern const tcb_t* volatile sleep_watch;   // a thread whose sleeping ticks are counted
extern volatile uint32_t asleep_ticks;
extern volatile bool pend_irq_in_tick;      // raise kTestIrq from inside the next tick
extern volatile uint32_t probe_runs;        // runs of priority_probe
extern volatile bool probe_ran_inside_tick;
void tick_observer(void);

// ---- Periodic event: its own timing, and a watchdog for the whole run --------
extern uint32_t event_times[kEventSamples];
extern uint32_t event_runs;
void periodic_probe(void);

// ---- Shared by the checks of several objects ------------------------------------
// A thread of rank 20 that counts until busy_stop is set (kernel_test_threads.cpp).
extern volatile uint32_t busy_count;
extern volatile uint32_t busy_stop;
void busy_low(void);
// Turns of the idle thread (kernel_test_threads.cpp).
extern volatile uint32_t idle_turns;
// Interrupt events that ran on a line they were only installed on to be checked.
extern volatile uint32_t stray_runs;
// The float series the FPU threads compute, and its results from main
// (kernel_test_context.cpp).
float float_series(uint32_t seed, uint32_t terms);
extern float series_expected[2];

// ---- The checks, in the order the controller runs them ----------------------------
// kernel_test_threads.cpp
void test_start(void);
void test_critical_sections(void);
void test_urgency(void);
// kernel_test_context.cpp
void test_context_switch_registers(void);
void test_fpu_between_threads(void);
// kernel_test_semaphores.cpp
void test_semaphore_handover(void);
// kernel_test_sleep.cpp
void test_sleep(void);
// kernel_test_kill.cpp
void test_kill(void);
void test_kill_all(void);
// kernel_test_events.cpp
void test_interrupt_event(void);
void test_event_priorities(void);
void test_switch_outside_events(void);
// kernel_test_fifos.cpp
void test_fifo(void);
// kernel_test_threads.cpp
void test_all_threads(void);
// kernel_test_events.cpp
void test_periodic_event(void);
// kernel_test_context.cpp
void test_frames(void);
// kernel_test_threads.cpp
void test_stack_high_water(void);

} // namespace kernel_test
