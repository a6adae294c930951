// SysTick: a 24-bit down counter on the processor clock. It reloads from LOAD
// on the cycle after it reaches 0, sets COUNTFLAG there and, with TICKINT, pends
// the SysTick exception; a write to VAL clears the counter and COUNTFLAG.
#include "core_peripherals.h"
#include "sim_log.h"

namespace sim {

namespace {
constexpr uint32_t kEnable = 1u << 0;
constexpr uint32_t kTickInt = 1u << 1;
constexpr uint32_t kClockSource = 1u << 2;
constexpr uint32_t kCountFlag = 1u << 16;
constexpr uint32_t kValueMask = 0x00FFFFFFu;
} // namespace

// COUNTFLAG (bit 16) is read-only within CTRL; the counters are 24 bits.
const SysTickTimer::Register SysTickTimer::kRegisters[4] = {
    {CTRL, "SYST_CSR", kClockSource, Access::ReadWrite, ~(kEnable | kTickInt | kClockSource | kCountFlag),
     &SysTickTimer::read_control, &SysTickTimer::write_control},
    {LOAD, "SYST_RVR", 0, Access::ReadWrite, ~kValueMask, &SysTickTimer::read_load, &SysTickTimer::write_load},
    {VAL, "SYST_CVR", 0, Access::ReadWrite, 0, &SysTickTimer::read_current, &SysTickTimer::write_current},
    {CALIB, "SYST_CALIB", 0, Access::ReadOnly, 0, nullptr, nullptr},
};

SysTickTimer::SysTickTimer(const Placement& place) : RegisterTable(place, kRegisters), timer_([this] { expire(); })
{
}

void SysTickTimer::reset()
{
    reset_registers();
    timer_.cancel();
    ctrl_ = at(CTRL).reset_value;
    load_ = at(LOAD).reset_value;
    stopped_value_ = at(VAL).reset_value;
}

uint32_t SysTickTimer::current_value() const
{
    if ((ctrl_ & kEnable) == 0 || !timer_.armed()) return stopped_value_;
    const uint64_t now = cpu_cycles();
    return now >= zero_cycle_ ? 0 : static_cast<uint32_t>(zero_cycle_ - now);
}

void SysTickTimer::restart_from(uint32_t value)
{
    timer_.cancel();
    if ((ctrl_ & kEnable) == 0) {
        stopped_value_ = value;
        return;
    }
    // From 0 the counter loads LOAD on the next cycle, so it reaches 0 again
    // LOAD + 1 cycles later.
    const uint64_t until_zero = value == 0 ? uint64_t{load_} + 1 : value;
    if (value == 0 && load_ == 0) return;  // a zero reload stops the counter
    zero_cycle_ = cpu_cycles() + until_zero;
    timer_.arm_at(zero_cycle_);
}

void SysTickTimer::expire()
{
    ctrl_ |= kCountFlag;
    if (ctrl_ & kTickInt) cpu_set_pending(kExceptionSysTick, true);
    if (load_ == 0) return;
    zero_cycle_ += uint64_t{load_} + 1;
    timer_.arm_at(zero_cycle_);
}

// Reading CTRL clears COUNTFLAG.
uint32_t SysTickTimer::read_control(const Register&, uint32_t)
{
    const uint32_t value = ctrl_;
    ctrl_ &= ~kCountFlag;
    return value;
}

uint32_t SysTickTimer::read_load(const Register&, uint32_t) { return load_; }
uint32_t SysTickTimer::read_current(const Register&, uint32_t) { return current_value(); }

void SysTickTimer::write_control(const Register&, uint32_t value, uint32_t)
{
    const bool was_enabled = ctrl_ & kEnable;
    const uint32_t value_before = current_value();
    ctrl_ = (ctrl_ & kCountFlag) | (value & (kEnable | kTickInt | kClockSource));
    if ((ctrl_ & kClockSource) == 0 && (ctrl_ & kEnable)) {
        log("SysTick: the reference clock source is not modelled; counting the processor clock");
    }
    if (was_enabled != static_cast<bool>(ctrl_ & kEnable)) restart_from(value_before);
}

void SysTickTimer::write_load(const Register&, uint32_t value, uint32_t) { load_ = value & kValueMask; }

// Any write clears the counter and COUNTFLAG.
void SysTickTimer::write_current(const Register&, uint32_t, uint32_t)
{
    ctrl_ &= ~kCountFlag;
    restart_from(0);
}

} // namespace sim
