#include "power_and_flash.h"
#include "sim_log.h"

namespace sim {

namespace {
enum Offset : uint32_t { CTL0 = 0x00, CTL1 = 0x04, IE = 0x08, IFG = 0x0C, CLRIFG = 0x10 };
constexpr uint32_t kKey = 0x695Au;
constexpr uint32_t kPmrBusy = 1u << 8;
} // namespace

PowerControl::PowerControl() : Peripheral("PCM", 0x40010000u, 0x14) {}

void PowerControl::reset()
{
    amr_ = 0;
    level_ = 0;
    pending_level_ = 0;
    busy_until_ns_ = 0;
    ie_ = 0;
    ifg_ = 0;
}

uint32_t PowerControl::core_voltage_level() const
{
    return cpu_now_ns() >= busy_until_ns_ ? pending_level_ : level_;
}

uint32_t PowerControl::read(uint32_t offset, uint32_t)
{
    const bool busy = cpu_now_ns() < busy_until_ns_;
    switch (offset) {
    case CTL0: return 0xA5960000u | (core_voltage_level() << 8) | amr_;
    case CTL1: return busy ? kPmrBusy : 0u;
    case IE: return ie_;
    case IFG: return ifg_;
    case CLRIFG: return 0;
    default: unknown_register("read", offset);
    }
}

void PowerControl::write(uint32_t offset, uint32_t value, uint32_t)
{
    switch (offset) {
    case CTL0: {
        if ((value >> 16) != kKey) {
            log("PCM: CTL0 written without its key; the write is ignored");
            return;
        }
        if (cpu_now_ns() < busy_until_ns_) {
            log("PCM: power mode change requested while a transition is under way");
            return;
        }
        const uint32_t amr = value & 0xFu;
        if (amr > 1) {
            log("PCM: active mode request %u (low-frequency or DC-DC modes) is not modelled", amr);
            return;
        }
        level_ = core_voltage_level();
        amr_ = amr;
        pending_level_ = amr;
        busy_until_ns_ = cpu_now_ns() + kTransitionNs;
        break;
    }
    case CTL1: break;
    case IE: ie_ = value; break;
    case CLRIFG: ifg_ &= ~value; break;
    case IFG: break;
    default: unknown_register("wrote", offset);
    }
}

} // namespace sim
