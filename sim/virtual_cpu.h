// The simulated processor: virtual time and the exception model.
//
// Firmware is compiled with -fsanitize-coverage=trace-pc, so the compiler calls
// __sanitizer_cov_trace_pc() at every basic block it runs. That callback is the
// simulated CPU's clock and its interrupt line: each call adds a fixed number
// of core cycles, and when an event is due (a timer expiring, a pended
// exception, the end of a test's run) the CPU services it right there, on the
// interrupted code's stack, as the chip does. Exceptions are taken by priority
// through the vector table VTOR points at.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "simulator_calls.h"

namespace sim {

// Core cycles charged for one basic block of firmware code: an average block
// is four to five Thumb-2 instructions at a little over one cycle each.
constexpr uint64_t kCyclesPerBlock = 5;

constexpr uint32_t kNoEvent = 0;
constexpr uint64_t kNever = UINT64_MAX;
constexpr uint32_t kExceptionCount = 57;        // 16 core + 41 device
constexpr uint32_t kFirstDeviceException = 16;
constexpr uint32_t kExceptionNmi = 2;
constexpr uint32_t kExceptionHardFault = 3;
constexpr uint32_t kExceptionSvCall = 11;
constexpr uint32_t kExceptionPendSv = 14;
constexpr uint32_t kExceptionSysTick = 15;

// A timed action: a peripheral arms it for a cycle count, the CPU fires it.
class Timer {
public:
    explicit Timer(std::function<void()> action);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    void arm_at(uint64_t cycle);
    void arm_in(uint64_t cycles);
    void cancel();
    bool armed() const { return due_ != kNever; }
    uint64_t due() const { return due_; }

private:
    friend void fire_due_timers();
    bool fires_before(const Timer& other) const;
    void join_queue();
    void leave_queue();
    std::function<void()> action_;
    uint64_t due_ = kNever;
    uint64_t order_;   // how many timers were made before it: ties fire in this order
};

// Time. While the harness (test code, which is instrumented too) has the
// processor, the CPU is frozen: its clock stands still and nothing is serviced.
void cpu_freeze();
void cpu_thaw();
bool cpu_frozen();
uint64_t cpu_cycles();   // the one way to read the counter (see virtual_cpu.cpp)
uint64_t cpu_now_ns();
uint32_t cpu_mclk_hz();
void cpu_set_mclk_hz(uint32_t hz);
uint64_t cpu_cycles_for_ns(uint64_t ns);

// Exceptions. Exception numbers are the architecture's: 14 PendSV, 15 SysTick,
// 16 + n device interrupt n.
void cpu_set_pending(uint32_t exception, bool pending);
bool cpu_is_pending(uint32_t exception);
bool cpu_is_active(uint32_t exception);
uint32_t cpu_active_exception();    // 0 in thread mode
uint32_t cpu_active_depth();        // exceptions active, nested
void cpu_set_irq_line(uint32_t irq, bool level);  // a peripheral's interrupt output
void cpu_set_irq_enabled(uint32_t irq, bool enabled);
bool cpu_irq_enabled(uint32_t irq);
// Priorities are register bytes; the device implements the top three bits.
void cpu_set_priority_byte(uint32_t exception, uint8_t value);
uint8_t cpu_priority_byte(uint32_t exception);
uint32_t cpu_vtor();
void cpu_set_vtor(uint32_t address);
bool cpu_primask();
// Makes the CPU look for due work at the next basic block.
void cpu_request_service();
// The fresh thread that a context switch started finishes the switch's
// exception return: the switch is no longer active and interrupts are open.
void cpu_return_to_thread_mode();

// Around a switch of host stacks (host_threads.cpp): the counter goes to
// memory before the switch and back into its register on the stack that
// resumes (a stack started afresh included).
void cpu_counter_to_memory();
void cpu_counter_to_register();

// Puts the CPU in its reset state. The flash vector table is the one given.
void cpu_reset(uint32_t flash_vector_table);
// Handler addresses that mean "no handler": taking one of them is fatal.
void cpu_set_default_handler(uint32_t address);

// Addresses the firmware may jump to.
bool is_code_address(uint64_t address);

} // namespace sim

extern "C" {
void sim_cpu_service(void);
void __sanitizer_cov_trace_pc(void);
}
