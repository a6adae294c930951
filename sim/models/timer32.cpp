#include "timer32.h"

#include "sim_log.h"

namespace sim {

namespace {
enum Offset : uint32_t { LOAD = 0x00, VALUE = 0x04, CONTROL = 0x08, INTCLR = 0x0C, RIS = 0x10, MIS = 0x14, BGLOAD = 0x18 };
constexpr uint32_t kBlockSize = 0x20;
constexpr uint32_t kOneShot = 1u << 0, kSize32 = 1u << 1, kIe = 1u << 5, kPeriodic = 1u << 6, kEnable = 1u << 7;
constexpr uint32_t kIrqTimer1 = 25, kIrqTimer2 = 26, kIrqCombined = 27;
constexpr uint32_t kControlResetValue = 0x20;  // interrupt enabled, 16-bit, free-running, stopped
} // namespace

Timer32Pair::Timer32Pair()
    : Peripheral("Timer32", 0x4000C000u, 0x40), zero0_([this] { reach_zero(0); }), zero1_([this] { reach_zero(1); })
{
    counters_[0].zero = &zero0_;
    counters_[1].zero = &zero1_;
}

void Timer32Pair::reset()
{
    for (Counter& c : counters_) {
        c.zero->cancel();
        Timer* zero = c.zero;
        c = Counter{};
        c.zero = zero;
        c.control = kControlResetValue;
        c.load = 0;
        c.value_at_start = 0xFFFFFFFFu & 0xFFFFu;
    }
    update_irq();
}

uint32_t Timer32Pair::mask(const Counter& c) const { return (c.control & kSize32) ? 0xFFFFFFFFu : 0xFFFFu; }

uint32_t Timer32Pair::prescale(const Counter& c) const
{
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
    const uint64_t since_zero = (ticks - c.value_at_start - 1) % period;
    return static_cast<uint32_t>(period - 1 - since_zero);
}

void Timer32Pair::restart(Counter& c, uint32_t from_value)
{
    c.value_at_start = from_value & mask(c);
    c.start_cycle = cpu_cycles();
    c.zero->cancel();
    if (c.control & kEnable) {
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
    c.zero->arm_at(cpu_cycles() + period * prescale(c));
}

void Timer32Pair::update_irq()
{
    const bool line0 = counters_[0].raw_interrupt && (counters_[0].control & kIe);
    const bool line1 = counters_[1].raw_interrupt && (counters_[1].control & kIe);
    cpu_set_irq_line(kIrqTimer1, line0);
    cpu_set_irq_line(kIrqTimer2, line1);
    cpu_set_irq_line(kIrqCombined, line0 || line1);
}

uint32_t Timer32Pair::read(uint32_t offset, uint32_t)
{
    const uint32_t index = offset / kBlockSize;
    const Counter& c = counters_[index];
    switch (offset % kBlockSize) {
    case LOAD: case BGLOAD: return c.load;
    case VALUE: return value(c);
    case CONTROL: return c.control;
    case RIS: return c.raw_interrupt ? 1u : 0u;
    case MIS: return (c.raw_interrupt && (c.control & kIe)) ? 1u : 0u;
    default: unknown_register("read", offset);
    }
}

void Timer32Pair::write(uint32_t offset, uint32_t value_written, uint32_t)
{
    const uint32_t index = offset / kBlockSize;
    Counter& c = counters_[index];
    switch (offset % kBlockSize) {
    case LOAD:
        c.load = value_written;
        restart(c, value_written);
        break;
    case BGLOAD: c.load = value_written; break;
    case CONTROL: {
        const uint32_t current = value(c);
        const bool was_enabled = c.control & kEnable;
        c.control = value_written & 0xEFu;
        if (!was_enabled || !(c.control & kEnable)) {
            c.value_at_start = current;
            restart(c, current);
        }
        update_irq();
        break;
    }
    case INTCLR:
        c.raw_interrupt = false;
        update_irq();
        break;
    case VALUE: case RIS: case MIS: break;
    default: unknown_register("wrote", offset);
    }
}

} // namespace sim
