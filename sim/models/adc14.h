// ADC14: the 14-bit converter with its 32 conversion memories. What the board
// uses: single conversions and sequences of channels (CONSEQ 0 and 1) started
// by the start bit with the sampling timer, results in MEMx with their
// interrupt flags (a read of MEMx clears its flag), the ADC14 interrupt line
// from IFGR0 & IER0. The analogue inputs are levels 0..16383 (the 14-bit
// result) set from outside; 8-, 10- and 12-bit results are those shifted down.
#pragma once
#include <array>
#include <cstdint>

#include "bus.h"
#include "virtual_cpu.h"

namespace sim {

class Adc14 : public Peripheral {
public:
    Adc14();
    uint32_t read(uint32_t offset, uint32_t size) override;
    void write(uint32_t offset, uint32_t value, uint32_t size) override;
    void reset() override;

    static constexpr uint32_t kInputs = 32;
    static constexpr uint16_t kFullScale = 16383;
    // The level on analogue input `channel` (A0..A31), as a 14-bit code.
    void set_input(uint32_t channel, uint16_t code);
    uint16_t input(uint32_t channel) const { return inputs_.at(channel); }
    void set_clock_source(uint32_t (*hz)(uint32_t ssel)) { clock_hz_ = hz; }

private:
    enum Offset : uint32_t { CTL0 = 0x000, CTL1 = 0x004, LO0 = 0x008, HI0 = 0x00C, LO1 = 0x010, HI1 = 0x014,
                             MCTL0 = 0x018, MEM0 = 0x098, IER0 = 0x13C, IER1 = 0x140, IFGR0 = 0x144,
                             IFGR1 = 0x148, CLRIFGR0 = 0x14C, CLRIFGR1 = 0x150, IV = 0x154 };
    void trigger();
    void finish_sequence();
    uint64_t conversion_cycles() const;
    void update_irq();

    uint32_t ctl0_ = 0, ctl1_ = 0, lo0_ = 0, hi0_ = 0x3FFF, lo1_ = 0, hi1_ = 0x3FFF;
    std::array<uint32_t, kInputs> mctl_{};
    std::array<uint32_t, kInputs> mem_{};
    uint32_t ier0_ = 0, ier1_ = 0, ifg0_ = 0, ifg1_ = 0;
    bool busy_ = false;
    std::array<uint16_t, kInputs> inputs_{};
    uint32_t (*clock_hz_)(uint32_t ssel) = nullptr;
    Timer done_;
};

} // namespace sim
