// Power control manager (PCM), flash controller (FLCTL) and watchdog (WDT_A).
// The power and flash models record what the firmware set, so the board can
// check that 48 MHz runs at core voltage level 1 with enough wait states; the
// watchdog resets the chip (here: ends the run) if it is left to expire.
#pragma once
#include "models/register_table.h"
#include "virtual_cpu.h"

namespace sim {

class PowerControl : public RegisterTable<PowerControl> {
public:
    explicit PowerControl(const Placement& place);
    void reset() override;
    uint32_t core_voltage_level() const;
    // A power-mode transition keeps PMR_BUSY set for this long.
    static constexpr uint64_t kTransitionNs = 20000;

private:
    static const Register kRegisters[5];
    uint32_t read_control_0(const Register& r, uint32_t size);
    uint32_t read_control_1(const Register& r, uint32_t size);
    void write_control_0(const Register& r, uint32_t value, uint32_t size);
    void write_control_1(const Register& r, uint32_t value, uint32_t size);
    void write_clear_flags(const Register& r, uint32_t value, uint32_t size);
    uint32_t amr_ = 0;
    uint32_t level_ = 0;
    uint32_t pending_level_ = 0;
    uint64_t busy_until_ns_ = 0;
};

class FlashController : public RegisterTable<FlashController> {
public:
    explicit FlashController(const Placement& place);
    void reset() override;
    uint32_t wait_states(uint32_t bank) const { return read_control(bank) >> 12 & 0xFu; }
    uint32_t read_control(uint32_t bank) const;

private:
    static const Register kRegisters[3];
    void write_read_control(const Register& r, uint32_t value, uint32_t size);
};

class Watchdog : public RegisterTable<Watchdog> {
public:
    explicit Watchdog(const Placement& place);
    void reset() override;
    bool held() const { return ctl_ & 0x80u; }
    // SMCLK, which the watchdog counts by default, comes from the board.
    void set_clock_source(uint32_t (*smclk_hz)()) { smclk_hz_ = smclk_hz; }

private:
    static const Register kRegisters[1];
    uint32_t read_control(const Register& r, uint32_t size);
    void write_control(const Register& r, uint32_t value, uint32_t size);
    void restart();
    uint16_t ctl_ = 0;
    uint32_t (*smclk_hz_)() = nullptr;
    Timer expiry_;
};

} // namespace sim
