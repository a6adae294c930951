/*
 * Keeps the clock system's registers in a RegisterTable and works out the MCLK, HSMCLK and SMCLK
 * rates from them. The right word in KEY opens the control registers. Writes to CTL0, CTL1 and
 * CTL2 recompute MCLK and pass it to the CPU and the hook. Enabling the crystal starts a settle
 * period in CPU time, during which the crystal counts as faulty and its source falls back to the
 * DCO reset rate. settle_timer_ then calls clocks_changed so that MCLK picks up the crystal.
 */
#include "clock_system.h"

#include "sim_log.h"

namespace sim {

namespace {
enum Offset : uint32_t {
    KEY = 0x00, CTL0 = 0x04, CTL1 = 0x08, CTL2 = 0x0C, CTL3 = 0x10, CLKEN = 0x30, STAT = 0x34,
    IE = 0x40, IFG = 0x48, CLRIFG = 0x50, SETIFG = 0x58, DCOERCAL0 = 0x60, DCOERCAL1 = 0x64,
};
// KEY is unlocked only while it holds exactly this value; write_key stores any value, so writing
// anything else locks it again.
constexpr uint32_t kKey = 0x695Au;
constexpr uint32_t kHfxtEnable = 1u << 24;
constexpr uint32_t kHfxtBypass = 1u << 25;
constexpr uint32_t kLfxtIfg = 1u << 0;
constexpr uint32_t kHfxtIfg = 1u << 1;
constexpr uint32_t kSourceHfxt = 5;
} // namespace

// CTL0: DCO range for 3 MHz; CTL1: MCLK and SMCLK from the DCO, undivided;
// IFG: no low-frequency crystal is running at reset.
const ClockSystem::Register ClockSystem::kRegisters[13] = {
    {KEY, "CSKEY", 0xA596u, Access::ReadWrite, 0, &ClockSystem::read_key, &ClockSystem::write_key},
    {CTL0, "CSCTL0", 0x00010000u, Access::ReadWrite, 0, nullptr, &ClockSystem::write_clock_control},
    {CTL1, "CSCTL1", 0x00000033u, Access::ReadWrite, 0, nullptr, &ClockSystem::write_clock_control},
    {CTL2, "CSCTL2", 0x00010003u, Access::ReadWrite, 0, nullptr, &ClockSystem::write_control_2},
    {CTL3, "CSCTL3", 0x0000000Bu, Access::ReadWrite, 0, nullptr, &ClockSystem::write_locked},
    {CLKEN, "CSCLKEN", 0x0000000Fu, Access::ReadWrite, 0, nullptr, &ClockSystem::write_locked},
    {STAT, "CSSTAT", 0, Access::ReadOnly, 0, &ClockSystem::read_status, nullptr},
    {IE, "CSIE", 0, Access::ReadWrite, 0, nullptr, &ClockSystem::write_locked},
    {IFG, "CSIFG", kLfxtIfg, Access::ReadOnly, 0, &ClockSystem::read_flags, nullptr},
    {CLRIFG, "CSCLRIFG", 0, Access::ReadWrite, 0, nullptr, &ClockSystem::write_clear_flags},
    {SETIFG, "CSSETIFG", 0, Access::ReadWrite, 0, nullptr, &ClockSystem::write_set_flags},
    {DCOERCAL0, "CSDCOERCAL0", 0, Access::ReadWrite, 0, nullptr, &ClockSystem::write_locked},
    {DCOERCAL1, "CSDCOERCAL1", 0, Access::ReadWrite, 0, nullptr, &ClockSystem::write_locked},
};

ClockSystem::ClockSystem(const Placement& place)
    : RegisterTable(place, kRegisters), settle_timer_([this] { clocks_changed(); })
{
}

void ClockSystem::reset()
{
    settle_timer_.cancel();
    reset_registers();
    hfxt_enabled_ = false;
    hfxt_stable_at_ns_ = 0;
    hfxt_settled_ = false;
    smclk_hz_ = 0;
}

bool ClockSystem::unlocked() const { return value(KEY) == kKey; }

bool ClockSystem::hfxt_running() const
{
    // Latches settled once the CPU time reaches the stable point, so later calls need not read the
    // time; disabling leaves the latch set, and the next enable clears it.
    if (hfxt_enabled_ && !hfxt_settled_) hfxt_settled_ = cpu_now_ns() >= hfxt_stable_at_ns_;
    return hfxt_enabled_ && hfxt_settled_;
}

uint32_t ClockSystem::ifg() const
{
    // The fault flag comes back while the crystal is still settling.
    return value(IFG) | (hfxt_enabled_ && !hfxt_running() ? kHfxtIfg : 0u);
}

uint32_t ClockSystem::source_hz(uint32_t select) const
{
    switch (select) {
    // Example: the reset CTL0 has range field 1, so 1.5 MHz << 1 gives the 3 MHz reset rate; range
    // 5 would give 48 MHz.
    case 3: return kDcoLowestCentreHz << ((value(CTL0) >> 16) & 0x7u);   // the DCO's range select
    case 4: return 25000000;  // MODOSC
    case kSourceHfxt: return hfxt_running() ? kCrystalHz : kDcoResetHz;  // falls back while faulty
    default: return 32768;
    }
}

uint32_t ClockSystem::mclk_hz() const
{
    const uint32_t ctl1 = value(CTL1);
    // Bits 0..2 pick the source and bits 16..18 divide by a power of two; the reset value 0x33
    // picks source 3, the DCO, undivided.
    return source_hz(ctl1 & 0x7u) >> ((ctl1 >> 16) & 0x7u);
}
uint32_t ClockSystem::hsmclk_hz() const
{
    const uint32_t ctl1 = value(CTL1);
    return source_hz((ctl1 >> 4) & 0x7u) >> ((ctl1 >> 20) & 0x7u);
}
uint32_t ClockSystem::work_out_smclk_hz() const
{
    const uint32_t ctl1 = value(CTL1);
    // SMCLK shares HSMCLK's source field (bits 4..6) but has its own divider in bits 28..30.
    const uint32_t hz = source_hz((ctl1 >> 4) & 0x7u) >> ((ctl1 >> 28) & 0x7u);
    // Cached only while the result cannot drift with time; during settling, source 5 would move
    // from the fallback rate to the crystal rate with no register write.
    if (!hfxt_enabled_ || hfxt_running()) smclk_hz_ = hz;
    return hz;
}

void ClockSystem::clocks_changed()
{
    smclk_hz_ = 0;
    const uint32_t hz = mclk_hz();
    // Writes that leave MCLK as it was neither touch the CPU nor call the hook.
    if (hz != cpu_mclk_hz()) {
        cpu_set_mclk_hz(hz);
        if (mclk_hook_) mclk_hook_(hz);
    }
}

uint32_t ClockSystem::read_key(const Register& r, uint32_t) { return unlocked() ? kKey : r.reset_value; }
uint32_t ClockSystem::read_status(const Register&, uint32_t) { return hfxt_running() ? 0x2u : 0u; }
uint32_t ClockSystem::read_flags(const Register&, uint32_t) { return ifg(); }

void ClockSystem::write_key(const Register& r, uint32_t v, uint32_t) { value(r) = v & 0xFFFFu; }

bool ClockSystem::take_locked_write(const Register& r)
{
    if (unlocked()) return true;
    log("CS: write to offset 0x%02x while the key is locked is ignored, as on the chip", r.offset);
    return false;
}

void ClockSystem::write_locked(const Register& r, uint32_t v, uint32_t)
{
    if (take_locked_write(r)) value(r) = v;
}

// CTL0 (the DCO's range) and CTL1 (the clocks' sources and dividers) change the clocks.
void ClockSystem::write_clock_control(const Register& r, uint32_t v, uint32_t)
{
    if (!take_locked_write(r)) return;
    value(r) = v;
    clocks_changed();
}

void ClockSystem::write_control_2(const Register& r, uint32_t v, uint32_t)
{
    if (!take_locked_write(r)) return;
    const bool enable = v & kHfxtEnable;
    if (enable && (v & kHfxtBypass)) {
        log("CS: HFXT bypass selected, but the board has a crystal, not an external clock");
    }
    // Only the off-to-on change starts a settle period; rewriting CTL2 with the crystal already
    // enabled keeps the running one. The extra cycle keeps the timer from firing before the stable
    // point.
    if (enable && !hfxt_enabled_) {
        hfxt_stable_at_ns_ = cpu_now_ns() + kHfxtSettleNs;
        hfxt_settled_ = false;
        settle_timer_.arm_in(cpu_cycles_for_ns(kHfxtSettleNs) + 1);
    }
    hfxt_enabled_ = enable;
    value(r) = v;
    clocks_changed();
}

// The flag registers are written without the key.
void ClockSystem::write_clear_flags(const Register&, uint32_t v, uint32_t) { value(at(IFG)) &= ~v; }
// ifg ORs the crystal's fault bit in on reading, so a CLRIFG write cannot clear it while the
// crystal settles.
void ClockSystem::write_set_flags(const Register&, uint32_t v, uint32_t) { value(at(IFG)) |= v; }

} // namespace sim
