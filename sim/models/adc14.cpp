/*
 * Models the ADC14 converter as a register table whose handlers keep the control, memory-control,
 * result and flag words in members. The host sets each channel's code through set_input. A start
 * write made while ENC is set marks the converter busy and arms done_ for the
 * sampling-plus-conversion time of every memory in the sequence. When done_ fires, finish_sequence
 * copies each memory's selected channel into its result, scaled to the resolution, and raises its
 * IFG0 flag. Reading a result or the vector clears a flag, and each change to a flag or an enable
 * re-drives the interrupt line.
 */
#include "adc14.h"

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint32_t kSc = 1u << 0, kEnc = 1u << 1, kOn = 1u << 4, kBusy = 1u << 16;
constexpr uint32_t kConseqShift = 17, kSselShift = 19, kDivShift = 22, kShp = 1u << 26, kShsShift = 27;
constexpr uint32_t kSht0Shift = 8;
constexpr uint32_t kResShift = 4, kCstartaddShift = 16;
constexpr uint32_t kEos = 1u << 7;
constexpr uint32_t kSampleClocks[8] = {4, 8, 16, 32, 64, 96, 128, 192};
constexpr uint32_t kConversionClocks[4] = {9, 11, 14, 16};   // 8-, 10-, 12-, 14-bit results
// Codes are kept at 14 bits and shifted down for coarser results; for an 8-bit result, 0x3FFF >> 6
// gives 0xFF.
constexpr uint32_t kResultShift[4] = {6, 4, 2, 0};
constexpr auto kMemoryControlNames = numbered_names<Adc14::kInputs>("ADC14MCTL", 0);
constexpr auto kMemoryNames = numbered_names<Adc14::kInputs>("ADC14MEM", 0);
} // namespace

// The window comparator's limits (LO0, HI0, LO1, HI1) are kept, not used.
// IFGR0 and IFGR1 are cleared through CLRIFGR0 and CLRIFGR1.
constexpr std::array<Adc14::Register, Adc14::kRegisterCount> Adc14::register_table()
{
    std::array<Register, kRegisterCount> table{};
    size_t i = 0;
    table[i++] = {CTL0, "ADC14CTL0", 0, Access::ReadWrite, 0, &Adc14::read_control_0, &Adc14::write_control_0, kWordOnly};
    table[i++] = {CTL1, "ADC14CTL1", 0x30, Access::ReadWrite, 0, &Adc14::read_control_1, &Adc14::write_control_1,
                  kWordOnly};
    table[i++] = {LO0, "ADC14LO0", 0, Access::ReadWrite, 0, nullptr, nullptr, kWordOnly};
    table[i++] = {HI0, "ADC14HI0", 0x3FFF, Access::ReadWrite, 0, nullptr, nullptr, kWordOnly};
    table[i++] = {LO1, "ADC14LO1", 0, Access::ReadWrite, 0, nullptr, nullptr, kWordOnly};
    table[i++] = {HI1, "ADC14HI1", 0x3FFF, Access::ReadWrite, 0, nullptr, nullptr, kWordOnly};
    // There is one MCTL and one MEM register per input, four bytes apart; each handler recovers
    // its memory index as (offset - base) / 4.
    for (uint32_t m = 0; m < kInputs; ++m) {
        table[i++] = {MCTL0 + 4 * m, kMemoryControlNames[m], 0, Access::ReadWrite, 0, &Adc14::read_memory_control,
                      &Adc14::write_memory_control, kWordOnly};
    }
    for (uint32_t m = 0; m < kInputs; ++m) {
        table[i++] = {MEM0 + 4 * m, kMemoryNames[m], 0, Access::ReadOnly, 0, &Adc14::read_memory, nullptr, kWordOnly};
    }
    table[i++] = {IER0, "ADC14IER0", 0, Access::ReadWrite, 0, &Adc14::read_interrupt_enable,
                  &Adc14::write_interrupt_enable, kWordOnly};
    table[i++] = {IER1, "ADC14IER1", 0, Access::ReadWrite, 0, &Adc14::read_interrupt_enable,
                  &Adc14::write_interrupt_enable, kWordOnly};
    table[i++] = {IFGR0, "ADC14IFGR0", 0, Access::ReadOnly, 0, &Adc14::read_interrupt_flags, nullptr, kWordOnly};
    table[i++] = {IFGR1, "ADC14IFGR1", 0, Access::ReadOnly, 0, &Adc14::read_interrupt_flags, nullptr, kWordOnly};
    table[i++] = {CLRIFGR0, "ADC14CLRIFGR0", 0, Access::WriteOnly, 0, nullptr, &Adc14::write_clear_flags, kWordOnly};
    table[i++] = {CLRIFGR1, "ADC14CLRIFGR1", 0, Access::WriteOnly, 0, nullptr, &Adc14::write_clear_flags, kWordOnly};
    table[i++] = {IV, "ADC14IV", 0, Access::ReadOnly, 0, &Adc14::read_vector, nullptr, kWordOnly};
    return table;
}

constexpr std::array<Adc14::Register, Adc14::kRegisterCount> Adc14::kRegisters = Adc14::register_table();

Adc14::Adc14(const Placement& place) : RegisterTable(place, kRegisters), done_([this] { finish_sequence(); }) {}

void Adc14::reset()
{
    // A conversion still pending would otherwise write results and raise flags after the reset.
    done_.cancel();
    reset_registers();
    ctl0_ = at(CTL0).reset_value;
    ctl1_ = at(CTL1).reset_value;   // 14-bit results
    mctl_.fill(0);
    mem_.fill(0);
    ier0_ = ier1_ = ifg0_ = ifg1_ = 0;
    busy_ = false;
    update_irq();
}

void Adc14::set_input(uint32_t channel, uint16_t code)
{
    inputs_.at(channel) = code > kFullScale ? kFullScale : code;
}

uint64_t Adc14::conversion_cycles() const
{
    const uint32_t ssel = (ctl0_ >> kSselShift) & 0x7u;
    // Worked example: SSEL 0 with no clock callback gives 12 MHz; DIV 0 gives a divider of 1; SHT0
    // 0 gives 4 clocks and RES 3 gives 16. That is 20 clocks, or 20e9 / 12e6 = 1666 ns after
    // integer division. A zero clock rate is divided as 1.
    const uint32_t hz = clock_hz_ != nullptr ? clock_hz_(ssel) : 12000000u;
    const uint32_t divider = ((ctl0_ >> kDivShift) & 0x7u) + 1;
    const uint32_t clocks = kSampleClocks[(ctl0_ >> kSht0Shift) & 0x7u] + kConversionClocks[(ctl1_ >> kResShift) & 0x3u];
    return cpu_cycles_for_ns(uint64_t{clocks} * divider * 1000000000u / (hz == 0 ? 1 : hz));
}

// A conversion of one memory, or of the sequence from CSTARTADD to the memory
// marked end-of-sequence, starts now; the results appear when it ends.
void Adc14::trigger()
{
    if (!(ctl0_ & kOn)) {
        log("ADC14: conversion started while the converter is off (ADC14ON clear)");
        return;
    }
    // Other trigger settings are only reported; the conversion still runs as a start-bit one.
    if (((ctl0_ >> kShsShift) & 0x7u) != 0 || !(ctl0_ & kShp)) {
        log("ADC14: only the start bit with the sampling timer is modelled as a trigger (CTL0 0x%08x)", ctl0_);
    }
    const uint32_t conseq = (ctl0_ >> kConseqShift) & 0x3u;
    if (conseq > 1) log("ADC14: repeated conversion modes are not modelled (CONSEQ %u)", conseq);
    uint32_t count = 1;
    if (conseq == 1) {
        // Counts from CSTARTADD up to and including the EOS memory. With CSTARTADD 2 and EOS in
        // MCTL4, memories 2, 3 and 4 give a count of 3. Without any EOS, the count runs to the
        // last input.
        for (uint32_t m = (ctl1_ >> kCstartaddShift) & 0x1Fu; m < kInputs && !(mctl_[m] & kEos); ++m) ++count;
    }
    busy_ = true;
    // The whole sequence is one delay, so every result appears together when it ends.
    done_.arm_in(conversion_cycles() * count);
}

void Adc14::finish_sequence()
{
    busy_ = false;
    const uint32_t conseq = (ctl0_ >> kConseqShift) & 0x3u;
    const uint32_t shift = kResultShift[(ctl1_ >> kResShift) & 0x3u];
    // Walks the same memories as trigger: CONSEQ 0 stops after the first, and any other mode stops
    // at the EOS memory.
    for (uint32_t m = (ctl1_ >> kCstartaddShift) & 0x1Fu; m < kInputs; ++m) {
        mem_[m] = inputs_[mctl_[m] & 0x1Fu] >> shift;
        ifg0_ |= 1u << m;
        if (conseq == 0 || (mctl_[m] & kEos)) break;
    }
    update_irq();
}

void Adc14::update_irq() { cpu_set_irq_line(irq(), (ifg0_ & ier0_) != 0 || (ifg1_ & ier1_) != 0); }

// SC always reads back clear, and BUSY comes from the pending conversion rather than from a stored
// bit.
uint32_t Adc14::read_control_0(const Register&, uint32_t) { return (ctl0_ & ~kSc) | (busy_ ? kBusy : 0u); }

uint32_t Adc14::read_control_1(const Register&, uint32_t) { return ctl1_; }

uint32_t Adc14::read_memory_control(const Register& r, uint32_t) { return mctl_[(r.offset - MCTL0) / 4]; }

uint32_t Adc14::read_memory(const Register& r, uint32_t)
{
    const uint32_t m = (r.offset - MEM0) / 4;
    // Reading a result clears its flag, so a handler that reads the result needs no separate
    // clear.
    ifg0_ &= ~(1u << m);
    update_irq();
    return mem_[m];
}

uint32_t Adc14::read_interrupt_enable(const Register& r, uint32_t) { return r.offset == IER0 ? ier0_ : ier1_; }

uint32_t Adc14::read_interrupt_flags(const Register& r, uint32_t) { return r.offset == IFGR0 ? ifg0_ : ifg1_; }

uint32_t Adc14::read_vector(const Register&, uint32_t)
{
    for (uint32_t m = 0; m < kInputs; ++m) {
        if (ifg0_ & ier0_ & (1u << m)) {
            ifg0_ &= ~(1u << m);
            update_irq();
            // The lowest pending, enabled memory is served first: memory 0 gives 0x0C and memory 3
            // gives 0x12. Reading the vector clears that flag.
            return 0x0C + 2 * m;
        }
    }
    return 0;
}

// Most control fields can change only while ENC is clear.
void Adc14::write_control_0(const Register&, uint32_t value, uint32_t)
{
    const bool enabled = (ctl0_ & kEnc) != 0;
    const uint32_t kFree = kSc | kEnc | kOn;
    // The test uses the old ENC. While ENC is set, only SC, ENC and ON take the new value; while
    // it is clear, the whole word is taken except BUSY, so ENC|SC written together still starts a
    // conversion.
    ctl0_ = enabled ? (ctl0_ & ~kFree) | (value & kFree) : value & ~kBusy;
    // A start that arrives while a conversion is pending is dropped, not queued.
    if ((value & kSc) && (ctl0_ & kEnc) && !busy_) trigger();
}

void Adc14::write_control_1(const Register&, uint32_t value, uint32_t)
{
    if (ctl0_ & kEnc) log("ADC14: CTL1 written while conversions are enabled (ENC set); ignored");
    else ctl1_ = value;
}

void Adc14::write_memory_control(const Register& r, uint32_t value, uint32_t)
{
    const uint32_t m = (r.offset - MCTL0) / 4;
    if (ctl0_ & kEnc) log("ADC14: MCTL%u written while conversions are enabled (ENC set); ignored", m);
    else mctl_[m] = value;
}

void Adc14::write_interrupt_enable(const Register& r, uint32_t value, uint32_t)
{
    (r.offset == IER0 ? ier0_ : ier1_) = value;
    update_irq();
}

void Adc14::write_clear_flags(const Register& r, uint32_t value, uint32_t)
{
    (r.offset == CLRIFGR0 ? ifg0_ : ifg1_) &= ~value;
    update_irq();
}

} // namespace sim
