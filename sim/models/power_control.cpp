/*
 * Models the PCM's active-mode requests without a timer. A CTL0 write that carries the key and
 * asks for mode 0 or 1 starts a transition lasting until busy_until_ns_. Until then CTL1 reads
 * PMR_BUSY and core_voltage_level() still gives level_, the level before the request. Once that
 * time has passed, it gives pending_level_.
 */
#include "power_and_flash.h"
#include "sim_log.h"

namespace sim {

namespace {
enum Offset : uint32_t { CTL0 = 0x00, CTL1 = 0x04, IE = 0x08, IFG = 0x0C, CLRIFG = 0x10 };
constexpr uint32_t kKey = 0x695Au;
constexpr uint32_t kPmrBusy = 1u << 8;
} // namespace

const PowerControl::Register PowerControl::kRegisters[5] = {
    {CTL0, "PCMCTL0", 0xA5960000u, Access::ReadWrite, 0, &PowerControl::read_control_0,
     &PowerControl::write_control_0},
    {CTL1, "PCMCTL1", 0, Access::ReadWrite, 0, &PowerControl::read_control_1, &PowerControl::write_control_1},
    {IE, "PCMIE", 0, Access::ReadWrite, 0, nullptr, nullptr},
    {IFG, "PCMIFG", 0, Access::ReadOnly, 0, nullptr, nullptr},
    {CLRIFG, "PCMCLRIFG", 0, Access::WriteOnly, 0, nullptr, &PowerControl::write_clear_flags},
};

PowerControl::PowerControl(const Placement& place) : RegisterTable(place, kRegisters) {}

void PowerControl::reset()
{
    reset_registers();
    amr_ = 0;
    level_ = 0;
    pending_level_ = 0;
    busy_until_ns_ = 0;
}

uint32_t PowerControl::core_voltage_level() const
{
    // Example: a request for 1 made at 1000 ns reads as level 0 until 21000 ns, and as 1 from then
    // on.
    return cpu_now_ns() >= busy_until_ns_ ? pending_level_ : level_;
}

uint32_t PowerControl::read_control_0(const Register& r, uint32_t)
{
    return r.reset_value | (core_voltage_level() << 8) | amr_;
}

uint32_t PowerControl::read_control_1(const Register&, uint32_t) { return cpu_now_ns() < busy_until_ns_ ? kPmrBusy : 0u; }

// CTL1's bits (low-power mode locks) have nothing to act on in this model.
void PowerControl::write_control_1(const Register&, uint32_t, uint32_t) {}

void PowerControl::write_clear_flags(const Register&, uint32_t v, uint32_t) { value(at(IFG)) &= ~v; }

void PowerControl::write_control_0(const Register&, uint32_t value, uint32_t)
{
    // kKey must fill bits 31..16; any other upper half leaves every field unchanged.
    if ((value >> 16) != kKey) {
        log("PCM: CTL0 written without its key; the write is ignored");
        return;
    }
    if (cpu_now_ns() < busy_until_ns_) {
        log("PCM: power mode change requested while a transition is under way");
        return;
    }
    // The request number is stored as the pending level itself, so only requests 0 and 1 are
    // taken.
    const uint32_t amr = value & 0xFu;
    if (amr > 1) {
        log("PCM: active mode request %u (low-frequency or DC-DC modes) is not modelled", amr);
        return;
    }
    // The busy check above means the previous transition has ended, so its pending level becomes
    // level_ before pending_level_ is overwritten.
    level_ = core_voltage_level();
    amr_ = amr;
    pending_level_ = amr;
    busy_until_ns_ = cpu_now_ns() + kTransitionNs;
}

} // namespace sim
