/*
 * Models the LP3943's register file behind the byte-register I2C base, which calls select_register
 * with the first byte, then read_register or write_register, using next_register to move between
 * bytes. Selector writes report each output whose two bits changed through the on_change hook, and
 * the two input registers are worked out from the selectors rather than stored.
 */
#include "lp3943.h"

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint8_t kAutoIncrement = 0x10;
constexpr uint8_t kFirstSelector = 0x06;
constexpr uint8_t kResetValues[Lp3943::kRegisters] = {0x00, 0x00, 0x00, 0x80, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00};
} // namespace

void Lp3943::reset()
{
    // The hook set by on_change is kept across reset.
    for (uint32_t i = 0; i < kRegisters; ++i) regs_[i] = kResetValues[i];
    reset_transfer();
    auto_increment_ = false;
    present_ = true;
}

LedMode Lp3943::output(uint32_t led) const
{
    // Output 5, for example, lives in selector 0x07 at bits 3..2: 0x06 + 5/4, shifted by 2*(5%4).
    const uint8_t selector = regs_.at(kFirstSelector + led / 4);
    return static_cast<LedMode>((selector >> (2 * (led % 4))) & 0x3u);
}

// Acknowledges any start, read or write, unless the chip has been marked absent.
bool Lp3943::started(bool) { return present_; }

// Bits 3..0 name the register; bit 4 makes the number advance after every byte.
uint8_t Lp3943::select_register(uint8_t number)
{
    const uint8_t reg = number & 0x0Fu;
    auto_increment_ = (number & kAutoIncrement) != 0;
    if (reg >= kRegisters) log("LP3943 0x%02x: register number 0x%02x, which the chip does not have", address(), number);
    return reg;
}

uint8_t Lp3943::next_register(uint8_t reg) const
{
    // With auto-increment the number wraps from 9 back to 0; without it the same register is used
    // again.
    return auto_increment_ ? static_cast<uint8_t>((reg + 1) % kRegisters) : reg;
}

void Lp3943::write_register(uint8_t reg, uint8_t value)
{
    if (reg < 2) {
        log("LP3943 0x%02x: write of 0x%02x to read-only input register %u", address(), value, reg);
    } else if (reg < kRegisters) {
        if (reg >= kFirstSelector) {
            const uint8_t before = regs_[reg];
            regs_[reg] = value;
            for (uint32_t j = 0; j < 4; ++j) {
                // Only outputs whose two bits changed are reported, in rising output order, after
                // the new value is stored.
                if (((before ^ value) >> (2 * j)) & 0x3u) {
                    const uint32_t led = (reg - kFirstSelector) * 4 + j;
                    if (hook_) hook_(led, output(led));
                }
            }
        } else {
            regs_[reg] = value;
        }
    } else {
        log("LP3943 0x%02x: write of 0x%02x to register 0x%02x, which the chip does not have", address(), value, reg);
    }
}

// An output that is off lets its pin float high; one that is on pulls it low.
uint8_t Lp3943::input_register(uint32_t number) const
{
    uint8_t value = 0;
    for (uint32_t j = 0; j < 8; ++j) {
        // Register 0 covers outputs 0..7 and register 1 outputs 8..15; on and PWM modes both read
        // as 0.
        if (output(number * 8 + j) == LedMode::Off) value = static_cast<uint8_t>(value | (1u << j));
    }
    return value;
}

uint8_t Lp3943::read_register(uint8_t reg)
{
    // Numbers past the last register read 0xFF.
    return reg < 2 ? input_register(reg) : reg < kRegisters ? regs_[reg] : 0xFF;
}

} // namespace sim
