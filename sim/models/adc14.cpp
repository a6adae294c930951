#include "adc14.h"

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint32_t kSc = 1u << 0, kEnc = 1u << 1, kOn = 1u << 4, kBusy = 1u << 16;
constexpr uint32_t kConseqShift = 17, kSselShift = 19, kDivShift = 22, kShp = 1u << 26, kShsShift = 27;
constexpr uint32_t kSht0Shift = 8;
constexpr uint32_t kResShift = 4, kCstartaddShift = 16;
constexpr uint32_t kEos = 1u << 7;
constexpr uint32_t kIrq = 24;  // ADC14_IRQn
constexpr uint32_t kSampleClocks[8] = {4, 8, 16, 32, 64, 96, 128, 192};
constexpr uint32_t kConversionClocks[4] = {9, 11, 14, 16};   // 8-, 10-, 12-, 14-bit results
constexpr uint32_t kResultShift[4] = {6, 4, 2, 0};
} // namespace

Adc14::Adc14() : Peripheral("ADC14", 0x40012000u, 0x158), done_([this] { finish_sequence(); }) {}

void Adc14::reset()
{
    done_.cancel();
    ctl0_ = 0;
    ctl1_ = 0x30;   // 14-bit results
    lo0_ = lo1_ = 0;
    hi0_ = hi1_ = 0x3FFF;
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
    if (((ctl0_ >> kShsShift) & 0x7u) != 0 || !(ctl0_ & kShp)) {
        log("ADC14: only the start bit with the sampling timer is modelled as a trigger (CTL0 0x%08x)", ctl0_);
    }
    const uint32_t conseq = (ctl0_ >> kConseqShift) & 0x3u;
    if (conseq > 1) log("ADC14: repeated conversion modes are not modelled (CONSEQ %u)", conseq);
    uint32_t count = 1;
    if (conseq == 1) {
        for (uint32_t m = (ctl1_ >> kCstartaddShift) & 0x1Fu; m < kInputs && !(mctl_[m] & kEos); ++m) ++count;
    }
    busy_ = true;
    done_.arm_in(conversion_cycles() * count);
}

void Adc14::finish_sequence()
{
    busy_ = false;
    const uint32_t conseq = (ctl0_ >> kConseqShift) & 0x3u;
    const uint32_t shift = kResultShift[(ctl1_ >> kResShift) & 0x3u];
    for (uint32_t m = (ctl1_ >> kCstartaddShift) & 0x1Fu; m < kInputs; ++m) {
        mem_[m] = inputs_[mctl_[m] & 0x1Fu] >> shift;
        ifg0_ |= 1u << m;
        if (conseq == 0 || (mctl_[m] & kEos)) break;
    }
    update_irq();
}

void Adc14::update_irq() { cpu_set_irq_line(kIrq, (ifg0_ & ier0_) != 0 || (ifg1_ & ier1_) != 0); }

uint32_t Adc14::read(uint32_t offset, uint32_t size)
{
    if (size != 4) unknown_register("read (not as a 32-bit word)", offset);
    if (offset >= MCTL0 && offset < MCTL0 + 4 * kInputs) return mctl_[(offset - MCTL0) / 4];
    if (offset >= MEM0 && offset < MEM0 + 4 * kInputs) {
        const uint32_t m = (offset - MEM0) / 4;
        ifg0_ &= ~(1u << m);
        update_irq();
        return mem_[m];
    }
    switch (offset) {
    case CTL0: return (ctl0_ & ~kSc) | (busy_ ? kBusy : 0u);
    case CTL1: return ctl1_;
    case LO0: return lo0_;
    case HI0: return hi0_;
    case LO1: return lo1_;
    case HI1: return hi1_;
    case IER0: return ier0_;
    case IER1: return ier1_;
    case IFGR0: return ifg0_;
    case IFGR1: return ifg1_;
    case IV: {
        for (uint32_t m = 0; m < kInputs; ++m) {
            if (ifg0_ & ier0_ & (1u << m)) {
                ifg0_ &= ~(1u << m);
                update_irq();
                return 0x0C + 2 * m;
            }
        }
        return 0;
    }
    default: unknown_register("read", offset);
    }
}

void Adc14::write(uint32_t offset, uint32_t value, uint32_t size)
{
    if (size != 4) unknown_register("wrote (not as a 32-bit word)", offset);
    const bool enabled = (ctl0_ & kEnc) != 0;
    if (offset >= MCTL0 && offset < MCTL0 + 4 * kInputs) {
        if (enabled) log("ADC14: MCTL%u written while conversions are enabled (ENC set); ignored", (offset - MCTL0) / 4);
        else mctl_[(offset - MCTL0) / 4] = value;
        return;
    }
    switch (offset) {
    case CTL0: {
        // Most control fields can change only while ENC is clear.
        const uint32_t kFree = kSc | kEnc | kOn;
        ctl0_ = enabled ? (ctl0_ & ~kFree) | (value & kFree) : value & ~kBusy;
        if ((value & kSc) && (ctl0_ & kEnc) && !busy_) trigger();
        break;
    }
    case CTL1:
        if (enabled) log("ADC14: CTL1 written while conversions are enabled (ENC set); ignored");
        else ctl1_ = value;
        break;
    case LO0: lo0_ = value; break;
    case HI0: hi0_ = value; break;
    case LO1: lo1_ = value; break;
    case HI1: hi1_ = value; break;
    case IER0: ier0_ = value; update_irq(); break;
    case IER1: ier1_ = value; update_irq(); break;
    case CLRIFGR0: ifg0_ &= ~value; update_irq(); break;
    case CLRIFGR1: ifg1_ &= ~value; update_irq(); break;
    case IFGR0: case IFGR1: case IV: break;
    default: unknown_register("wrote", offset);
    }
}

} // namespace sim
