// Clock system (CS): the DCO, the 48 MHz high-frequency crystal (HFXT) and the
// selection and division of MCLK, HSMCLK and SMCLK. MCLK is the simulated
// CPU's clock; the board reports running faster than the core voltage and the
// flash wait states allow.
#pragma once
#include <functional>

#include "models/register_table.h"
#include "virtual_cpu.h"

namespace sim {

class ClockSystem : public RegisterTable<ClockSystem> {
public:
    explicit ClockSystem(const Placement& place);
    void reset() override;

    uint32_t mclk_hz() const;
    uint32_t hsmclk_hz() const;
    // SMCLK drives the serial ports' bit clocks, read for every byte: kept
    // once worked out, until the clocks change.
    uint32_t smclk_hz() const { return smclk_hz_ != 0 ? smclk_hz_ : work_out_smclk_hz(); }
    // Called whenever MCLK changes, with the new frequency.
    void on_mclk_change(std::function<void(uint32_t)> hook) { mclk_hook_ = std::move(hook); }

    static constexpr uint32_t kCrystalHz = 48000000;   // the board's HFXT crystal
    static constexpr uint32_t kDcoResetHz = 3000000;
    static constexpr uint32_t kDcoLowestCentreHz = 1500000;   // range 0; each range doubles it
    // The crystal needs about a millisecond to settle after it is enabled.
    static constexpr uint64_t kHfxtSettleNs = 1000000;

private:
    static const Register kRegisters[13];
    uint32_t read_key(const Register& r, uint32_t size);
    uint32_t read_status(const Register& r, uint32_t size);
    uint32_t read_flags(const Register& r, uint32_t size);
    void write_key(const Register& r, uint32_t value, uint32_t size);
    void write_locked(const Register& r, uint32_t value, uint32_t size);
    void write_clock_control(const Register& r, uint32_t value, uint32_t size);
    void write_control_2(const Register& r, uint32_t value, uint32_t size);
    void write_clear_flags(const Register& r, uint32_t value, uint32_t size);
    void write_set_flags(const Register& r, uint32_t value, uint32_t size);
    // Registers behind the key take a write only while it is unlocked.
    bool take_locked_write(const Register& r);
    uint32_t source_hz(uint32_t select) const;
    uint32_t work_out_smclk_hz() const;
    uint32_t ifg() const;
    void clocks_changed();
    bool unlocked() const;
    bool hfxt_running() const;

    uint64_t hfxt_stable_at_ns_ = 0;
    bool hfxt_enabled_ = false;
    // Set once the enabled crystal is seen to have settled: from then on it
    // runs until it is disabled, and time need not be read to know that.
    mutable bool hfxt_settled_ = false;
    // SMCLK as last worked out, 0 when not known. Forgotten on a reset and
    // whenever the clocks change; not kept while the crystal settles, since
    // SMCLK may then change with time alone.
    mutable uint32_t smclk_hz_ = 0;
    std::function<void(uint32_t)> mclk_hook_;
    Timer settle_timer_;
};

} // namespace sim
