// Timer32: two down counters on MCLK with a prescaler of 1, 16 or 256, in
// free-running, periodic or one-shot mode, each with its interrupt line
// (T32_INT1, T32_INT2) and the combined line T32_INTC.
#pragma once
#include <array>

#include "models/register_table.h"
#include "virtual_cpu.h"

namespace sim {

class Timer32Pair : public RegisterTable<Timer32Pair> {
public:
    explicit Timer32Pair(const Placement& place);
    void reset() override;

private:
    static const Register kRegisters[14];
    uint32_t read_load(const Register& r, uint32_t size);
    uint32_t read_value(const Register& r, uint32_t size);
    uint32_t read_control(const Register& r, uint32_t size);
    uint32_t read_raw_interrupt(const Register& r, uint32_t size);
    uint32_t read_masked_interrupt(const Register& r, uint32_t size);
    void write_load(const Register& r, uint32_t v, uint32_t size);
    void write_background_load(const Register& r, uint32_t v, uint32_t size);
    void write_control(const Register& r, uint32_t v, uint32_t size);
    void write_interrupt_clear(const Register& r, uint32_t v, uint32_t size);

    struct Counter {
        uint32_t load = 0;
        uint32_t control = 0;
        uint32_t value_at_start = 0;  // value when it last started or was loaded
        uint64_t start_cycle = 0;
        bool raw_interrupt = false;
        Timer* zero = nullptr;
    };
    uint32_t value(const Counter& c) const;
    uint32_t mask(const Counter& c) const;
    uint32_t prescale(const Counter& c) const;
    void restart(Counter& c, uint32_t from_value);
    void reach_zero(uint32_t index);
    void update_irq();

    std::array<Counter, 2> counters_{};
    Timer zero0_;
    Timer zero1_;
};

} // namespace sim
