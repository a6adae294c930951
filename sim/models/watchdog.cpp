/*
 * Models the watchdog as a single control register in a RegisterTable. Writes must carry the
 * password in the high byte, and each accepted write restarts the countdown. The countdown is a
 * Timer armed for a power of two of SMCLK counts, chosen by the control register's low three bits.
 * Its expiry, or a write without the password, ends the run through fatal.
 */
#include "power_and_flash.h"
#include "sim_log.h"

namespace sim {

namespace {
constexpr uint32_t kCtlOffset = 0x0C;
constexpr uint16_t kPassword = 0x5A;
constexpr uint16_t kHold = 0x80;
constexpr uint16_t kCounterClear = 0x08;
constexpr uint16_t kResetValue = 0x0004;   // running, SMCLK, interval 2^15
constexpr uint32_t kIntervalLog2[8] = {31, 27, 23, 19, 15, 13, 9, 6};
} // namespace

// WDTCTL: a 16-bit register whose high byte must be written as the password
// and reads 0x69; CNTCL (bit 3) clears itself.
const Watchdog::Register Watchdog::kRegisters[1] = {
    {kCtlOffset, "WDTCTL", 0x6900u | kResetValue, Access::ReadWrite, 0xFFFF0000u, &Watchdog::read_control,
     &Watchdog::write_control},
};

Watchdog::Watchdog(const Placement& place)
    : RegisterTable(place, kRegisters),
      expiry_([] { fatal("the watchdog expired (it was neither held nor cleared in time): the chip would reset"); })
{
}

void Watchdog::reset()
{
    reset_registers();
    // Bit 3, the self-clearing counter clear, is never stored.
    ctl_ = static_cast<uint16_t>(at(kCtlOffset).reset_value & 0xF7u);
    restart();
}

void Watchdog::restart()
{
    expiry_.cancel();
    // A held watchdog stays cancelled until a write releases it.
    if (held()) return;
    // Without an SMCLK source hooked up, 3 MHz is assumed.
    const uint32_t smclk = smclk_hz_ != nullptr ? smclk_hz_() : 3000000u;
    const uint64_t counts = uint64_t{1} << kIntervalLog2[ctl_ & 0x7u];
    // The reset interval index 4 gives 2^15 = 32768 counts, which at 3 MHz is 10,922,666 ns.
    expiry_.arm_in(cpu_cycles_for_ns(counts * 1000000000u / smclk));
}

uint32_t Watchdog::read_control(const Register&, uint32_t) { return 0x6900u | (ctl_ & 0xF7u); }

void Watchdog::write_control(const Register&, uint32_t value, uint32_t)
{
    if (((value >> 8) & 0xFFu) != kPassword) {
        fatal("watchdog control written without its password (0x%04x): the chip would reset", value);
    }
    ctl_ = static_cast<uint16_t>(value & 0xF7u);
    // Every accepted write restarts the full interval, which is how a program keeps the watchdog
    // from expiring.
    restart();
}

} // namespace sim
