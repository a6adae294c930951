#include "clock_system.h"

#include "sim_log.h"

namespace sim {

namespace {
enum Offset : uint32_t {
    KEY = 0x00, CTL0 = 0x04, CTL1 = 0x08, CTL2 = 0x0C, CTL3 = 0x10, CLKEN = 0x30, STAT = 0x34,
    IE = 0x40, IFG = 0x48, CLRIFG = 0x50, SETIFG = 0x58, DCOERCAL0 = 0x60, DCOERCAL1 = 0x64,
};
constexpr uint32_t kKey = 0x695Au;
constexpr uint32_t kHfxtEnable = 1u << 24;
constexpr uint32_t kHfxtBypass = 1u << 25;
constexpr uint32_t kLfxtIfg = 1u << 0;
constexpr uint32_t kHfxtIfg = 1u << 1;
constexpr uint32_t kSourceHfxt = 5;
} // namespace

ClockSystem::ClockSystem()
    : Peripheral("CS", 0x40010400u, 0x70), settle_timer_([this] { clocks_changed(); })
{
}

void ClockSystem::reset()
{
    settle_timer_.cancel();
    key_ = 0xA596u;
    ctl0_ = 0x00010000u;   // DCO range for 3 MHz
    ctl1_ = 0x00000033u;   // MCLK and SMCLK from the DCO, undivided
    ctl2_ = 0x00010003u;
    ctl3_ = 0x0000000Bu;
    clken_ = 0x0000000Fu;
    ie_ = 0;
    ifg_ = kLfxtIfg;       // no low-frequency crystal is running at reset
    hfxt_enabled_ = false;
    hfxt_stable_at_ns_ = 0;
}

bool ClockSystem::hfxt_running() const
{
    return hfxt_enabled_ && cpu_now_ns() >= hfxt_stable_at_ns_;
}

uint32_t ClockSystem::ifg() const
{
    // The fault flag comes back while the crystal is still settling.
    return ifg_ | (hfxt_enabled_ && !hfxt_running() ? kHfxtIfg : 0u);
}

uint32_t ClockSystem::source_hz(uint32_t select) const
{
    switch (select) {
    case 3: return kDcoLowestCentreHz << ((ctl0_ >> 16) & 0x7u);   // the DCO's range select
    case 4: return 25000000;  // MODOSC
    case kSourceHfxt: return hfxt_running() ? kCrystalHz : kDcoResetHz;  // falls back while faulty
    default: return 32768;
    }
}

uint32_t ClockSystem::mclk_hz() const { return source_hz(ctl1_ & 0x7u) >> ((ctl1_ >> 16) & 0x7u); }
uint32_t ClockSystem::hsmclk_hz() const { return source_hz((ctl1_ >> 4) & 0x7u) >> ((ctl1_ >> 20) & 0x7u); }
uint32_t ClockSystem::smclk_hz() const { return source_hz((ctl1_ >> 4) & 0x7u) >> ((ctl1_ >> 28) & 0x7u); }

void ClockSystem::clocks_changed()
{
    const uint32_t hz = mclk_hz();
    if (hz != cpu_mclk_hz()) {
        cpu_set_mclk_hz(hz);
        if (mclk_hook_) mclk_hook_(hz);
    }
}

uint32_t ClockSystem::read(uint32_t offset, uint32_t)
{
    switch (offset) {
    case KEY: return unlocked() ? kKey : 0xA596u;
    case CTL0: return ctl0_;
    case CTL1: return ctl1_;
    case CTL2: return ctl2_;
    case CTL3: return ctl3_;
    case CLKEN: return clken_;
    case STAT: return hfxt_running() ? 0x2u : 0u;
    case IE: return ie_;
    case IFG: return ifg();
    case DCOERCAL0: case DCOERCAL1: return 0;
    case CLRIFG: case SETIFG: return 0;
    default: unknown_register("read", offset);
    }
}

void ClockSystem::write(uint32_t offset, uint32_t value, uint32_t)
{
    if (offset == KEY) {
        key_ = value & 0xFFFFu;
        return;
    }
    if (!unlocked() && offset != CLRIFG && offset != SETIFG) {
        log("CS: write to offset 0x%02x while the key is locked is ignored, as on the chip", offset);
        return;
    }
    switch (offset) {
    case CTL0: ctl0_ = value; clocks_changed(); break;
    case CTL1:
        ctl1_ = value;
        clocks_changed();
        break;
    case CTL2: {
        const bool enable = value & kHfxtEnable;
        if (enable && (value & kHfxtBypass)) {
            log("CS: HFXT bypass selected, but the board has a crystal, not an external clock");
        }
        if (enable && !hfxt_enabled_) {
            hfxt_stable_at_ns_ = cpu_now_ns() + kHfxtSettleNs;
            settle_timer_.arm_in(cpu_cycles_for_ns(kHfxtSettleNs) + 1);
        }
        hfxt_enabled_ = enable;
        ctl2_ = value;
        clocks_changed();
        break;
    }
    case CTL3: ctl3_ = value; break;
    case CLKEN: clken_ = value; break;
    case IE: ie_ = value; break;
    case CLRIFG: ifg_ &= ~value; break;
    case SETIFG: ifg_ |= value; break;
    case DCOERCAL0: case DCOERCAL1: break;
    default: unknown_register("wrote", offset);
    }
}

} // namespace sim
