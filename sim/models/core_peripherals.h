// Models of the Cortex-M4's own peripherals: the SysTick timer, the NVIC, the
// system control block and the floating-point unit's control registers.
#pragma once
#include "bus.h"
#include "models/register_table.h"
#include "virtual_cpu.h"

namespace sim {

class SysTickTimer : public RegisterTable<SysTickTimer> {
public:
    SysTickTimer();
    void reset() override;

private:
    enum Offset : uint32_t { CTRL = 0x0, LOAD = 0x4, VAL = 0x8, CALIB = 0xC };
    static const Register kRegisters[4];
    uint32_t read_control(const Register& r);
    uint32_t read_load(const Register& r);
    uint32_t read_current(const Register& r);
    void write_control(const Register& r, uint32_t value);
    void write_load(const Register& r, uint32_t value);
    void write_current(const Register& r, uint32_t value);
    void expire();
    void restart_from(uint32_t value);
    uint32_t current_value() const;
    uint32_t ctrl_ = 0;
    uint32_t load_ = 0;
    uint32_t stopped_value_ = 0;
    uint64_t zero_cycle_ = 0;  // when the counter next reaches 0
    Timer timer_;
};

class Nvic : public Peripheral {
public:
    Nvic();
    uint32_t read(uint32_t offset, uint32_t size) override;
    void write(uint32_t offset, uint32_t value, uint32_t size) override;
    void reset() override;
};

class SystemControlBlock : public Peripheral {
public:
    SystemControlBlock();
    uint32_t read(uint32_t offset, uint32_t size) override;
    void write(uint32_t offset, uint32_t value, uint32_t size) override;
    void reset() override;
    // A request for a system reset through AIRCR; the board acts on it.
    bool reset_requested() const { return reset_requested_; }

private:
    uint32_t scr_ = 0;
    uint32_t ccr_ = 0;
    uint32_t shcsr_ = 0;
    uint32_t cpacr_ = 0;
    bool reset_requested_ = false;
};

class FloatingPointControl : public RegisterTable<FloatingPointControl> {
public:
    FloatingPointControl();
    void reset() override;
    uint32_t fpccr() const;

private:
    static const Register kRegisters[3];
    void write_context_control(const Register& r, uint32_t value);
};

} // namespace sim
