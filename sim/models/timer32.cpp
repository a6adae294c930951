/*
 * Models the two Timer32 counters without ticking them. Each Counter records the value and CPU
 * cycle at which it last started, and value() derives the count from the cycles elapsed since
 * then, divided by the prescaler. Each counter also owns a Timer armed for the cycle its count
 * reaches zero. There reach_zero sets the raw interrupt, recomputes the three lines through
 * update_irq, and then re-arms the Timer or halts a one-shot counter.
 */
#include "timer32.h"

#include "sim_log.h"

namespace sim {

namespace {
enum Offset : uint32_t { LOAD = 0x00, VALUE = 0x04, CONTROL = 0x08, INTCLR = 0x0C, RIS = 0x10, MIS = 0x14, BGLOAD = 0x18 };
constexpr uint32_t kBlockSize = 0x20;
constexpr uint32_t kOneShot = 1u << 0, kSize32 = 1u << 1, kIe = 1u << 5, kPeriodic = 1u << 6, kEnable = 1u << 7;
// Bit 4 and every bit above 7 are reserved, so the table drops them before write_control sees the
// value.
constexpr uint32_t kControlReserved = ~0xEFu;
constexpr uint32_t kControlResetValue = 0x20;  // interrupt enabled, 16-bit, free-running, stopped
constexpr uint32_t kValueResetValue = 0xFFFF;  // the 16-bit maximum
} // namespace

// Both counters use the same offsets within their 0x20-byte blocks, so handlers find the counter
// as offset / kBlockSize: 0x08 gives counter 0, 0x28 counter 1.
#define T32_COUNTER(n, block)                                                                                       \
    {block + LOAD, "T32LOAD" #n, 0, Access::ReadWrite, 0, &Timer32Pair::read_load, &Timer32Pair::write_load},        \
    {block + VALUE, "T32VALUE" #n, kValueResetValue, Access::ReadOnly, 0, &Timer32Pair::read_value, nullptr},         \
    {block + CONTROL, "T32CONTROL" #n, kControlResetValue, Access::ReadWrite, kControlReserved,                     \
     &Timer32Pair::read_control, &Timer32Pair::write_control},                                                      \
    {block + INTCLR, "T32INTCLR" #n, 0, Access::WriteOnly, 0, nullptr, &Timer32Pair::write_interrupt_clear},         \
    {block + RIS, "T32RIS" #n, 0, Access::ReadOnly, 0, &Timer32Pair::read_raw_interrupt, nullptr},                  \
    {block + MIS, "T32MIS" #n, 0, Access::ReadOnly, 0, &Timer32Pair::read_masked_interrupt, nullptr},               \
    {block + BGLOAD, "T32BGLOAD" #n, 0, Access::ReadWrite, 0, &Timer32Pair::read_load,                              \
     &Timer32Pair::write_background_load}

const Timer32Pair::Register Timer32Pair::kRegisters[14] = {T32_COUNTER(1, 0x00), T32_COUNTER(2, kBlockSize)};
#undef T32_COUNTER

Timer32Pair::Timer32Pair(const Placement& place)
    : RegisterTable(place, kRegisters), zero0_([this] { reach_zero(0); }),
      zero1_([this] { reach_zero(1); })
{
    // Counter starts with a null Timer pointer, so each is pointed at the member Timer whose
    // callback names its index.
    counters_[0].zero = &zero0_;
    counters_[1].zero = &zero1_;
}

void Timer32Pair::reset()
{
    reset_registers();
    for (uint32_t i = 0; i < counters_.size(); ++i) {
        Counter& c = counters_[i];
        c.zero->cancel();
        // Counter{} would null the Timer pointer, so it is saved and put back; the Timer is
        // cancelled first so no zero event from before the reset fires.
        Timer* zero = c.zero;
        c = Counter{};
        c.zero = zero;
        c.control = at(i * kBlockSize + CONTROL).reset_value;
        c.load = at(i * kBlockSize + LOAD).reset_value;
        c.value_at_start = at(i * kBlockSize + VALUE).reset_value;
    }
    update_irq();
}

uint32_t Timer32Pair::mask(const Counter& c) const { return (c.control & kSize32) ? 0xFFFFFFFFu : 0xFFFFu; }

uint32_t Timer32Pair::prescale(const Counter& c) const
{
    // Bits 3..2 select the prescaler; the value 3 falls to the default and divides by 1.
    switch ((c.control >> 2) & 0x3u) {
    case 1: return 16;
    case 2: return 256;
    default: return 1;
    }
}

uint32_t Timer32Pair::value(const Counter& c) const
{
    if (!(c.control & kEnable)) return c.value_at_start;
    const uint64_t ticks = (cpu_cycles() - c.start_cycle) / prescale(c);
    if (ticks <= c.value_at_start) return static_cast<uint32_t>(c.value_at_start - ticks);
    if (c.control & kOneShot) return 0;
    // After the first zero the counter wraps to LOAD (periodic) or its maximum.
    const uint64_t period = (c.control & kPeriodic) ? uint64_t{c.load} + 1 : uint64_t{mask(c)} + 1;
    // Example, 16-bit free-running from 5 with prescaler 1: at 7 ticks since_zero is (7 - 5 - 1) %
    // 0x10000 = 1, so it reads 0xFFFE, having passed 0 at tick 5 and 0xFFFF at tick 6.
    const uint64_t since_zero = (ticks - c.value_at_start - 1) % period;
    return static_cast<uint32_t>(period - 1 - since_zero);
}

void Timer32Pair::restart(Counter& c, uint32_t from_value)
{
    c.value_at_start = from_value & mask(c);
    c.start_cycle = cpu_cycles();
    c.zero->cancel();
    if (c.control & kEnable) {
        // Due value × prescale cycles after the start, or one cycle ahead from 0. The value was
        // masked to the current width, so 0x12345 in 16-bit mode starts from 0x2345.
        c.zero->arm_at(c.start_cycle + uint64_t{c.value_at_start} * prescale(c) + (c.value_at_start == 0 ? 1 : 0));
    }
}

void Timer32Pair::reach_zero(uint32_t index)
{
    Counter& c = counters_[index];
    c.raw_interrupt = true;
    update_irq();
    if (c.control & kOneShot) {
        c.value_at_start = 0;
        c.control &= ~kEnable;  // a one-shot counter halts at zero
        return;
    }
    const uint64_t period = (c.control & kPeriodic) ? uint64_t{c.load} + 1 : uint64_t{mask(c)} + 1;
    // Re-armed one full period from now: LOAD + 1 ticks when periodic, the width's maximum + 1
    // otherwise, each tick being prescale cycles.
    c.zero->arm_at(cpu_cycles() + period * prescale(c));
}

void Timer32Pair::update_irq()
{
    const bool line0 = counters_[0].raw_interrupt && (counters_[0].control & kIe);
    const bool line1 = counters_[1].raw_interrupt && (counters_[1].control & kIe);
    // T32_INT1, T32_INT2 and the combined line T32_INTC, in that order.
    cpu_set_irq_line(irq(), line0);
    cpu_set_irq_line(irq() + 1, line1);
    cpu_set_irq_line(irq() + 2, line0 || line1);
}

uint32_t Timer32Pair::read_load(const Register& r, uint32_t) { return counters_[r.offset / kBlockSize].load; }
uint32_t Timer32Pair::read_value(const Register& r, uint32_t) { return value(counters_[r.offset / kBlockSize]); }
uint32_t Timer32Pair::read_control(const Register& r, uint32_t) { return counters_[r.offset / kBlockSize].control; }

uint32_t Timer32Pair::read_raw_interrupt(const Register& r, uint32_t)
{
    return counters_[r.offset / kBlockSize].raw_interrupt ? 1u : 0u;
}

uint32_t Timer32Pair::read_masked_interrupt(const Register& r, uint32_t)
{
    const Counter& c = counters_[r.offset / kBlockSize];
    return (c.raw_interrupt && (c.control & kIe)) ? 1u : 0u;
}

void Timer32Pair::write_load(const Register& r, uint32_t v, uint32_t)
{
    Counter& c = counters_[r.offset / kBlockSize];
    c.load = v;
    restart(c, v);
}

// Unlike LOAD, BGLOAD does not restart the count or move its zero event.
void Timer32Pair::write_background_load(const Register& r, uint32_t v, uint32_t) { counters_[r.offset / kBlockSize].load = v; }

void Timer32Pair::write_control(const Register& r, uint32_t v, uint32_t)
{
    Counter& c = counters_[r.offset / kBlockSize];
    // Read before control changes, since value() uses the old enable, mode and prescaler. A
    // counter that stays running is not restarted; otherwise it resumes from this value, so
    // enabling starts from the frozen count.
    const uint32_t current = value(c);
    const bool was_enabled = c.control & kEnable;
    c.control = v;
    if (!was_enabled || !(c.control & kEnable)) {
        c.value_at_start = current;
        restart(c, current);
    }
    update_irq();
}

void Timer32Pair::write_interrupt_clear(const Register& r, uint32_t, uint32_t)
{
    // Any value written clears this counter's raw flag.
    counters_[r.offset / kBlockSize].raw_interrupt = false;
    update_irq();
}

} // namespace sim
