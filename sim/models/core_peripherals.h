// Models of the Cortex-M4's own peripherals: the SysTick timer, the NVIC, the
// system control block and the floating-point unit's control registers.
#pragma once
#include "bus.h"
#include "models/register_table.h"
#include "virtual_cpu.h"

namespace sim {

// Besides the register table, it keeps its own CTRL and LOAD copies, a stopped value and
// zero_cycle_, the cycle at which the counter next reaches 0.
class SysTickTimer : public RegisterTable<SysTickTimer> {
public:
    explicit SysTickTimer(const Placement& place);
    void reset() override;

private:
    // Four word registers, matching the four entries of kRegisters.
    enum Offset : uint32_t { CTRL = 0x0, LOAD = 0x4, VAL = 0x8, CALIB = 0xC };
    static const Register kRegisters[4];
    uint32_t read_control(const Register& r, uint32_t size);
    uint32_t read_load(const Register& r, uint32_t size);
    uint32_t read_current(const Register& r, uint32_t size);
    void write_control(const Register& r, uint32_t value, uint32_t size);
    void write_load(const Register& r, uint32_t value, uint32_t size);
    void write_current(const Register& r, uint32_t value, uint32_t size);
    void expire();
    void restart_from(uint32_t value);
    uint32_t current_value() const;
    uint32_t ctrl_ = 0;
    uint32_t load_ = 0;
    uint32_t stopped_value_ = 0;
    uint64_t zero_cycle_ = 0;  // when the counter next reaches 0
    Timer timer_;
};

class Nvic : public RegisterTable<Nvic> {
public:
    explicit Nvic(const Placement& place);
    void reset() override;

    // One line for each exception from kFirstDeviceException up to kExceptionCount; it also sets
    // how many priority entries the table has.
    static constexpr uint32_t kIrqCount = kExceptionCount - kFirstDeviceException;

private:
    // Two words give room for 64 lines, so kIrqCount must stay at or below 64 for the bank
    // registers to cover every line.
    static constexpr uint32_t kBankWords = 2;   // 41 lines fit in two 32-bit words
    // Five banks of two words (enable, disable, set and clear pending, active), then a priority byte per line.
    static constexpr size_t kRegisterCount = 5 * kBankWords + kIrqCount;
    // With 41 lines, as the kBankWords comment counts, the table holds 5 * 2 + 41 = 51 entries;
    // being constexpr, it can be filled during compilation.
    static constexpr std::array<Register, kRegisterCount> register_table();
    static const std::array<Register, kRegisterCount> kRegisters;
    uint32_t read_enabled(const Register& r, uint32_t size);
    uint32_t read_pending(const Register& r, uint32_t size);
    uint32_t read_active(const Register& r, uint32_t size);
    uint32_t read_priorities(const Register& r, uint32_t size);
    void write_set_enable(const Register& r, uint32_t value, uint32_t size);
    void write_clear_enable(const Register& r, uint32_t value, uint32_t size);
    void write_set_pending(const Register& r, uint32_t value, uint32_t size);
    void write_clear_pending(const Register& r, uint32_t value, uint32_t size);
    void write_priorities(const Register& r, uint32_t value, uint32_t size);
};

// Twenty registers, five with read handlers and four with write handlers; the CPU ID has no write
// handler.
class SystemControlBlock : public RegisterTable<SystemControlBlock> {
public:
    explicit SystemControlBlock(const Placement& place);
    void reset() override;
    // A request for a system reset through AIRCR; the board acts on it.
    bool reset_requested() const { return reset_requested_; }

private:
    static const Register kRegisters[20];
    uint32_t read_cpu_id(const Register& r, uint32_t size);
    uint32_t read_interrupt_state(const Register& r, uint32_t size);
    uint32_t read_vector_table(const Register& r, uint32_t size);
    uint32_t read_reset_control(const Register& r, uint32_t size);
    uint32_t read_priorities(const Register& r, uint32_t size);
    void write_interrupt_state(const Register& r, uint32_t value, uint32_t size);
    void write_vector_table(const Register& r, uint32_t value, uint32_t size);
    void write_reset_control(const Register& r, uint32_t value, uint32_t size);
    void write_priorities(const Register& r, uint32_t value, uint32_t size);
    // Exposed to the board through reset_requested.
    bool reset_requested_ = false;
};

// Three registers, with a write handler only for context control; fpccr is the one value offered
// outside the bus.
class FloatingPointControl : public RegisterTable<FloatingPointControl> {
public:
    explicit FloatingPointControl(const Placement& place);
    void reset() override;
    uint32_t fpccr() const;

private:
    static const Register kRegisters[3];
    void write_context_control(const Register& r, uint32_t value, uint32_t size);
};

} // namespace sim
