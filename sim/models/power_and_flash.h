// Power control manager (PCM), flash controller (FLCTL) and watchdog (WDT_A).
// The power and flash models record what the firmware set, so the board can
// check that 48 MHz runs at core voltage level 1 with enough wait states; the
// watchdog resets the chip (here: ends the run) if it is left to expire.
#pragma once
#include "bus.h"
#include "virtual_cpu.h"

namespace sim {

class PowerControl : public Peripheral {
public:
    PowerControl();
    uint32_t read(uint32_t offset, uint32_t size) override;
    void write(uint32_t offset, uint32_t value, uint32_t size) override;
    void reset() override;
    uint32_t core_voltage_level() const;
    // A power-mode transition keeps PMR_BUSY set for this long.
    static constexpr uint64_t kTransitionNs = 20000;

private:
    uint32_t amr_ = 0;
    uint32_t level_ = 0;
    uint32_t pending_level_ = 0;
    uint64_t busy_until_ns_ = 0;
    uint32_t ie_ = 0, ifg_ = 0;
};

class FlashController : public Peripheral {
public:
    FlashController();
    uint32_t read(uint32_t offset, uint32_t size) override;
    void write(uint32_t offset, uint32_t value, uint32_t size) override;
    void reset() override;
    uint32_t wait_states(uint32_t bank) const { return (bank == 0 ? bank0_rdctl_ : bank1_rdctl_) >> 12 & 0xFu; }
    uint32_t read_control(uint32_t bank) const { return bank == 0 ? bank0_rdctl_ : bank1_rdctl_; }

private:
    uint32_t bank0_rdctl_ = 0;
    uint32_t bank1_rdctl_ = 0;
};

class Watchdog : public Peripheral {
public:
    Watchdog();
    uint32_t read(uint32_t offset, uint32_t size) override;
    void write(uint32_t offset, uint32_t value, uint32_t size) override;
    void reset() override;
    bool held() const { return ctl_ & 0x80u; }
    // SMCLK, which the watchdog counts by default, comes from the board.
    void set_clock_source(uint32_t (*smclk_hz)()) { smclk_hz_ = smclk_hz; }

private:
    void restart();
    uint16_t ctl_ = 0;
    uint32_t (*smclk_hz_)() = nullptr;
    Timer expiry_;
};

} // namespace sim
