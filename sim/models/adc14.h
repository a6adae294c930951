// ADC14: the 14-bit converter with its 32 conversion memories. What the board
// uses: single conversions and sequences of channels (CONSEQ 0 and 1) started
// by the start bit with the sampling timer, results in MEMx with their
// interrupt flags (a read of MEMx clears its flag), the ADC14 interrupt line
// from IFGR0 & IER0. The analogue inputs are levels 0..16383 (the 14-bit
// result) set from outside; 8-, 10- and 12-bit results are those shifted down.
// Every register is taken only as a 32-bit word.
#pragma once
#include <array>
#include <cstdint>

#include "models/register_table.h"
#include "virtual_cpu.h"

namespace sim {

class Adc14 : public RegisterTable<Adc14> {
public:
    explicit Adc14(const Placement& place);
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
    // Control, the window comparator's limits, 32 memory controls, 32 memories, and the interrupt registers.
    static constexpr size_t kRegisterCount = 6 + 2 * kInputs + 7;
    static constexpr std::array<Register, kRegisterCount> register_table();
    static const std::array<Register, kRegisterCount> kRegisters;
    uint32_t read_control_0(const Register& r, uint32_t size);
    uint32_t read_control_1(const Register& r, uint32_t size);
    uint32_t read_memory_control(const Register& r, uint32_t size);
    uint32_t read_memory(const Register& r, uint32_t size);
    uint32_t read_interrupt_enable(const Register& r, uint32_t size);
    uint32_t read_interrupt_flags(const Register& r, uint32_t size);
    uint32_t read_vector(const Register& r, uint32_t size);
    void write_control_0(const Register& r, uint32_t value, uint32_t size);
    void write_control_1(const Register& r, uint32_t value, uint32_t size);
    void write_memory_control(const Register& r, uint32_t value, uint32_t size);
    void write_interrupt_enable(const Register& r, uint32_t value, uint32_t size);
    void write_clear_flags(const Register& r, uint32_t value, uint32_t size);
    void trigger();
    void finish_sequence();
    uint64_t conversion_cycles() const;
    void update_irq();

    uint32_t ctl0_ = 0, ctl1_ = 0;
    std::array<uint32_t, kInputs> mctl_{};
    std::array<uint32_t, kInputs> mem_{};
    uint32_t ier0_ = 0, ier1_ = 0, ifg0_ = 0, ifg1_ = 0;
    bool busy_ = false;
    std::array<uint16_t, kInputs> inputs_{};
    uint32_t (*clock_hz_)(uint32_t ssel) = nullptr;
    Timer done_;
};

} // namespace sim
