#include "virtual_cpu.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "host_threads.h"
#include "sim_log.h"

// The cycle counter. While the firmware runs (the CPU thawed, on a firmware
// host stack) it lives in a register that no code of this build uses for
// anything else (-ffixed-<register>, cmake/firmware.cmake), so the callback
// at every basic block adds to it without a load and a store to memory.
// Code from outside the build (the C and C++ libraries, yaml-cpp, libpng, SDL,
// GoogleTest, the sanitizer runtimes) may use the register, but it is
// callee-saved: it holds the counter again when they return, and none of them
// calls back into firmware or into code that reads the counter. Where that
// does not hold, the counter is kept in memory (held_cycles) instead:
// - while the CPU is frozen. The harness runs then, on the stack of the
//   process's main or of a GoogleTest test body, whose callers may keep a
//   value of their own in the register: the callback gives back what it added
//   (block_slow_path), and nothing else here writes the register then;
// - across a switch of host stacks: a switch gives every stack back the
//   register as it was when that stack was left (the harness's stack needs
//   its own value back), so host_threads.cpp moves the counter to memory
//   before a switch and back after it (cpu_counter_to_memory,
//   cpu_counter_to_register);
// - in a signal handler the register is the interrupted code's: the counter
//   when the firmware or the simulator was interrupted (library code borrowing
//   the register is the exception: a fatal message's time may then be off).
// The simulator runs on the main host thread alone (a scenario's screenshot
// writer, beside it, touches nothing of the board), and a hard reset
// starts the process afresh (execv), with the CPU frozen until it is reset.
#if !defined(ZOLKA_CYCLE_REGISTER)
#error "the build names the register reserved for the cycle counter (cmake/firmware.cmake)"
#endif
register uint64_t running_cycles asm(ZOLKA_CYCLE_REGISTER);

extern "C" {
// The time of the next due event; while frozen 0, so that every block takes
// the slow path, which leaves the register as it found it.
uint64_t sim_next_due = 0;
}

// Bounds of the executable's code, from the linker (non-PIE link).
extern "C" char __executable_start[];
extern "C" char etext[];

namespace sim {
namespace {

constexpr uint32_t kThreadModePriority = 8;  // below every configurable priority (0..7)
constexpr uint32_t kMaxNesting = 16;

// Nanoseconds per cycle at a clock rate, as the reduced fraction
// numerator / denominator of 10^9 / hz, so that cycles * 10^9 / hz is worked
// out in 64 bits for any span of up to `most_cycles` cycles.
struct NsPerCycle {
    uint64_t numerator;
    uint64_t denominator;
    uint64_t most_cycles;
};

constexpr NsPerCycle ns_per_cycle_at(uint32_t hz)
{
    const uint64_t common = std::gcd(uint64_t{1000000000u}, uint64_t{hz});
    const uint64_t numerator = 1000000000u / common;
    return {numerator, hz / common, UINT64_MAX / numerator};
}

struct CpuState {
    std::array<bool, kExceptionCount> pending{};
    uint64_t pending_bits = 0;    // bit e set when pending[e] is: services look at these only
    std::array<bool, kExceptionCount> line{};
    std::array<bool, kExceptionCount> enabled{};
    std::array<uint8_t, kExceptionCount> priority_byte{};
    std::array<uint32_t, kMaxNesting> active{};
    uint32_t depth = 0;
    bool primask = false;
    uint32_t vtor = 0;
    uint32_t default_handler = 0;
    uint32_t mclk_hz = 3000000;
    NsPerCycle ns_per_cycle = ns_per_cycle_at(3000000);
    uint64_t anchor_cycles = 0;
    uint64_t anchor_ns = 0;
};

CpuState cpu;
bool frozen = true;
uint64_t held_cycles = 0;   // the counter while frozen, and during a switch of host stacks
// The armed timers, the next to fire last: the earliest due fires first,
// ties in the order the timers were made. Few are armed at once, and a
// timer armed afresh is most often the next to fire, so a timer finds its
// place by a walk from the end. A plain array, which needs no construction
// or destruction: timers that are static objects (the harness's) use it
// before and after main.
constexpr size_t kMostArmed = 64;
std::array<Timer*, kMostArmed> armed_timers{};
size_t armed_count = 0;
uint64_t timers_made = 0;

const char* exception_name(uint32_t e)
{
    static const char* const core[16] = {"(none)", "Reset", "NMI", "HardFault", "MemManage", "BusFault",
                                         "UsageFault", "(7)", "(8)", "(9)", "(10)", "SVCall", "DebugMon",
                                         "(13)", "PendSV", "SysTick"};
    static const char* const device[41] = {
        "PSS", "CS", "PCM", "WDT_A", "FPU", "FLCTL", "COMP_E0", "COMP_E1", "TA0_0", "TA0_N", "TA1_0", "TA1_N",
        "TA2_0", "TA2_N", "TA3_0", "TA3_N", "EUSCIA0", "EUSCIA1", "EUSCIA2", "EUSCIA3", "EUSCIB0", "EUSCIB1",
        "EUSCIB2", "EUSCIB3", "ADC14", "T32_INT1", "T32_INT2", "T32_INTC", "AES256", "RTC_C", "DMA_ERR",
        "DMA_INT3", "DMA_INT2", "DMA_INT1", "DMA_INT0", "PORT1", "PORT2", "PORT3", "PORT4", "PORT5", "PORT6"};
    if (e < 16) return core[e];
    if (e < kExceptionCount) return device[e - 16];
    return "(invalid)";
}

int32_t priority_of(uint32_t e)
{
    switch (e) {
    case 1: return -3;
    case kExceptionNmi: return -2;
    case kExceptionHardFault: return -1;
    default: return cpu.priority_byte[e] >> 5;
    }
}

int32_t execution_priority()
{
    int32_t level = kThreadModePriority;
    for (uint32_t i = 0; i < cpu.depth; ++i) {
        level = std::min(level, priority_of(cpu.active[i]));
    }
    if (cpu.primask) {
        level = std::min(level, 0);
    }
    return level;
}

static_assert(kExceptionCount <= 64, "one bit per exception");

void set_pending_flag(uint32_t e, bool pending)
{
    cpu.pending[e] = pending;
    if (pending) {
        cpu.pending_bits |= uint64_t{1} << e;
    } else {
        cpu.pending_bits &= ~(uint64_t{1} << e);
    }
}

bool takeable(uint32_t e)
{
    return cpu.pending[e] && (e < kFirstDeviceException || cpu.enabled[e]);
}

// The most urgent pending exception, ties to the lower number; 0 if none.
uint32_t most_urgent_pending()
{
    uint32_t best = 0;
    for (uint64_t bits = cpu.pending_bits; bits != 0; bits &= bits - 1) {
        const auto e = static_cast<uint32_t>(__builtin_ctzll(bits));
        if (e != 0 && takeable(e) && (best == 0 || priority_of(e) < priority_of(best))) {
            best = e;
        }
    }
    return best;
}

void recompute_next_due()
{
    if (frozen) return;
    sim_next_due = armed_count == 0 ? kNever : armed_timers[armed_count - 1]->due();
}

void take_exception(uint32_t e)
{
    if (cpu.vtor == 0) {
        fatal("%s exception taken before a vector table is in place", exception_name(e));
    }
    const uint32_t vector = *reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(cpu.vtor + 4u * e));
    if (vector == 0) {
        fatal("%s exception taken, but vector %u of the table at 0x%08x is null", exception_name(e), e, cpu.vtor);
    }
    if (vector == cpu.default_handler) {
        fatal("unexpected %s interrupt: no handler is installed for it", exception_name(e));
    }
    if (!is_code_address(vector)) {
        fatal("%s exception: vector %u holds 0x%08x, which is not code", exception_name(e), e, vector);
    }
    if (cpu.depth == kMaxNesting) {
        fatal("exceptions nested more than %u deep", kMaxNesting);
    }
    set_pending_flag(e, false);
    cpu.active[cpu.depth++] = e;
    reinterpret_cast<void (*)()>(static_cast<uintptr_t>(vector))();
    // A context switch may have resumed another thread's frame here; the
    // exception that frame entered is the same switch, so the top is removed.
    if (cpu.depth > 0) {
        --cpu.depth;
    }
    if (e >= kFirstDeviceException && cpu.line[e]) {
        set_pending_flag(e, true);
    }
}

void dispatch()
{
    if (cpu.pending_bits == 0) return;
    for (;;) {
        const uint32_t e = most_urgent_pending();
        if (e == 0 || priority_of(e) >= execution_priority()) {
            return;
        }
        take_exception(e);
    }
}

} // namespace

// ---- Timers -------------------------------------------------------------------

Timer::Timer(std::function<void()> action) : action_(std::move(action)), order_(timers_made++) {}

Timer::~Timer() { leave_queue(); }

bool Timer::fires_before(const Timer& other) const
{
    return due_ < other.due_ || (due_ == other.due_ && order_ < other.order_);
}

void Timer::join_queue()
{
    if (armed_count == kMostArmed) fatal("more than %zu timers armed at once", kMostArmed);
    size_t place = armed_count;
    while (place > 0 && armed_timers[place - 1]->fires_before(*this)) {
        armed_timers[place] = armed_timers[place - 1];
        --place;
    }
    armed_timers[place] = this;
    ++armed_count;
}

void Timer::leave_queue()
{
    if (due_ == kNever) return;
    size_t place = armed_count - 1;
    while (armed_timers[place] != this) --place;
    std::copy(armed_timers.begin() + place + 1, armed_timers.begin() + armed_count, armed_timers.begin() + place);
    --armed_count;
}

void Timer::arm_at(uint64_t cycle)
{
    leave_queue();
    due_ = cycle;
    if (due_ != kNever) join_queue();
    if (!frozen) sim_next_due = std::min(sim_next_due, due_);
}

void Timer::arm_in(uint64_t cycles) { arm_at(cpu_cycles() + cycles); }

void Timer::cancel()
{
    leave_queue();
    due_ = kNever;
}

// Due timers fire one at a time, in their order; an action may arm timers
// that are due at once.
void fire_due_timers()
{
    while (armed_count > 0 && armed_timers[armed_count - 1]->due_ <= running_cycles) {
        Timer* next = armed_timers[--armed_count];
        next->due_ = kNever;
        next->action_();
    }
}

// ---- Time ---------------------------------------------------------------------

void cpu_freeze()
{
    if (frozen) return;
    frozen = true;
    held_cycles = running_cycles;
    sim_next_due = 0;
}

// Called on the harness's stack: the firmware's stack takes the counter into
// the register when it resumes (cpu_counter_to_register).
void cpu_thaw()
{
    if (!frozen) return;
    frozen = false;
    sim_next_due = held_cycles;
}

bool cpu_frozen() { return frozen; }

uint64_t cpu_cycles() { return frozen ? held_cycles : running_cycles; }

void cpu_counter_to_memory()
{
    if (!frozen) held_cycles = running_cycles;
}

void cpu_counter_to_register()
{
    if (!frozen) running_cycles = held_cycles;
}

uint64_t cpu_now_ns()
{
    const uint64_t elapsed = cpu_cycles() - cpu.anchor_cycles;
    const NsPerCycle& rate = cpu.ns_per_cycle;
    if (elapsed <= rate.most_cycles) {
        return cpu.anchor_ns + elapsed * rate.numerator / rate.denominator;
    }
    const unsigned __int128 wide = elapsed;
    return cpu.anchor_ns + static_cast<uint64_t>(wide * 1000000000u / cpu.mclk_hz);
}

uint32_t cpu_mclk_hz() { return cpu.mclk_hz; }

void cpu_set_mclk_hz(uint32_t hz)
{
    if (hz == 0 || hz == cpu.mclk_hz) {
        return;
    }
    cpu.anchor_ns = cpu_now_ns();
    cpu.anchor_cycles = cpu_cycles();
    cpu.mclk_hz = hz;
    cpu.ns_per_cycle = ns_per_cycle_at(hz);
}

uint64_t cpu_cycles_for_ns(uint64_t ns)
{
    const unsigned __int128 cycles = static_cast<unsigned __int128>(ns) * cpu.mclk_hz + 999999999u;
    return static_cast<uint64_t>(cycles / 1000000000u);
}

// ---- Exceptions -----------------------------------------------------------------

void cpu_set_pending(uint32_t e, bool pending)
{
    if (e >= kExceptionCount) return;
    set_pending_flag(e, pending);
    if (pending) cpu_request_service();
}

bool cpu_is_pending(uint32_t e) { return e < kExceptionCount && cpu.pending[e]; }

bool cpu_is_active(uint32_t e)
{
    for (uint32_t i = 0; i < cpu.depth; ++i) {
        if (cpu.active[i] == e) return true;
    }
    return false;
}

uint32_t cpu_active_exception() { return cpu.depth == 0 ? 0 : cpu.active[cpu.depth - 1]; }

uint32_t cpu_active_depth() { return cpu.depth; }

void cpu_set_irq_line(uint32_t irq, bool level)
{
    const uint32_t e = irq + kFirstDeviceException;
    if (e >= kExceptionCount) return;
    cpu.line[e] = level;
    if (level) cpu_set_pending(e, true);
}

void cpu_set_irq_enabled(uint32_t irq, bool enabled)
{
    const uint32_t e = irq + kFirstDeviceException;
    if (e >= kExceptionCount) return;
    cpu.enabled[e] = enabled;
    if (enabled) cpu_request_service();
}

bool cpu_irq_enabled(uint32_t irq)
{
    const uint32_t e = irq + kFirstDeviceException;
    return e < kExceptionCount && cpu.enabled[e];
}

void cpu_set_priority_byte(uint32_t e, uint8_t value)
{
    if (e < kExceptionCount) {
        cpu.priority_byte[e] = static_cast<uint8_t>(value & 0xE0u);
        cpu_request_service();
    }
}

uint8_t cpu_priority_byte(uint32_t e) { return e < kExceptionCount ? cpu.priority_byte[e] : 0; }

uint32_t cpu_vtor() { return cpu.vtor; }

void cpu_set_vtor(uint32_t address) { cpu.vtor = address & 0xFFFFFF80u; }

bool cpu_primask() { return cpu.primask; }

void cpu_request_service()
{
    if (!frozen) sim_next_due = running_cycles;
}

void cpu_return_to_thread_mode()
{
    if (cpu.depth > 0 && cpu.active[cpu.depth - 1] == kExceptionPendSv) {
        --cpu.depth;
    }
    cpu.primask = false;
    cpu_request_service();
}

void cpu_reset(uint32_t flash_vector_table)
{
    while (armed_count > 0) armed_timers[armed_count - 1]->cancel();
    const uint32_t default_handler = cpu.default_handler;
    cpu = CpuState{};
    cpu.default_handler = default_handler;
    cpu.vtor = flash_vector_table;
    frozen = true;
    held_cycles = 0;
    sim_next_due = 0;
}

void cpu_set_default_handler(uint32_t address) { cpu.default_handler = address; }

bool is_code_address(uint64_t address)
{
    return address >= reinterpret_cast<uintptr_t>(__executable_start) && address < reinterpret_cast<uintptr_t>(etext);
}

} // namespace sim

using namespace sim;

extern "C" void sim_cpu_service(void)
{
    fire_due_timers();
    recompute_next_due();
    dispatch();
}

extern "C" uint32_t sim_cpu_get_primask(void) { return cpu.primask ? 1u : 0u; }

extern "C" void sim_cpu_set_primask(uint32_t value)
{
    cpu.primask = (value & 1u) != 0;
    if (!cpu.primask) cpu_request_service();
}

extern "C" void sim_cpu_spin(uint64_t cycles)
{
    // Time spent while frozen is not kept.
    if (frozen) return;
    uint64_t remaining = cycles;
    while (remaining != 0) {
        const uint64_t room = sim_next_due > running_cycles ? sim_next_due - running_cycles : 0;
        const uint64_t chunk = std::min(remaining, room);
        running_cycles += chunk;
        remaining -= chunk;
        if (running_cycles >= sim_next_due) {
            sim_cpu_service();
        }
    }
}

namespace {

// A block run while frozen (harness code): the register is the harness's
// caller's, not the counter, and gets back the value it had.
__attribute__((noinline)) void block_slow_path()
{
    if (frozen) {
        running_cycles -= kCyclesPerBlock;
        return;
    }
    sim_cpu_service();
}

} // namespace

extern "C" void __sanitizer_cov_trace_pc(void)
{
    running_cycles += kCyclesPerBlock;
    if (__builtin_expect(running_cycles >= sim_next_due, 0)) {
        block_slow_path();
    }
}
