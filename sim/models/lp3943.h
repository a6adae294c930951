// LP3943: a 16-output LED driver on I2C. Registers: 0x00 and 0x01 the
// outputs' input levels (read only), 0x02 prescaler 0, 0x03 PWM0 duty, 0x04
// prescaler 1, 0x05 PWM1 duty, 0x06 to 0x09 the LED selectors (two bits per
// output: 00 off, 01 on, 10 at rate PWM0, 11 at rate PWM1). The first byte
// after the address is the register number; bit 4 of it makes the register
// number advance after every byte that follows. Reads give the register at
// the current number the same way.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "byte_register_target.h"

namespace sim {

enum class LedMode : uint8_t { Off = 0, On = 1, Pwm0 = 2, Pwm1 = 3 };

class Lp3943 : public ByteRegisterTarget {
public:
    static constexpr uint32_t kOutputs = 16;
    static constexpr uint32_t kRegisters = 10;

    explicit Lp3943(uint8_t address) : ByteRegisterTarget(address, WriteSequence::Burst) {}
    void reset();

    uint8_t reg(uint32_t number) const { return regs_.at(number); }
    // A chip taken off the board does not acknowledge its address.
    void set_present(bool present) { present_ = present; }
    LedMode output(uint32_t led) const;
    // Called with the output and its new mode whenever a selector changes it.
    void on_change(std::function<void(uint32_t led, LedMode mode)> hook) { hook_ = std::move(hook); }

private:
    bool started(bool read) override;
    uint8_t select_register(uint8_t number) override;
    void write_register(uint8_t reg, uint8_t value) override;
    uint8_t read_register(uint8_t reg) override;
    uint8_t next_register(uint8_t reg) const override;
    uint8_t input_register(uint32_t number) const;
    std::array<uint8_t, kRegisters> regs_{};
    bool auto_increment_ = false;
    bool present_ = true;
    std::function<void(uint32_t, LedMode)> hook_;
};

} // namespace sim
