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
    for (uint32_t i = 0; i < kRegisters; ++i) regs_[i] = kResetValues[i];
    pointer_ = 0;
    auto_increment_ = expecting_register_ = false;
    present_ = true;
}

LedMode Lp3943::output(uint32_t led) const
{
    const uint8_t selector = regs_.at(kFirstSelector + led / 4);
    return static_cast<LedMode>((selector >> (2 * (led % 4))) & 0x3u);
}

bool Lp3943::start(bool read)
{
    expecting_register_ = !read;
    return present_;
}

bool Lp3943::write(uint8_t value)
{
    if (expecting_register_) {
        expecting_register_ = false;
        pointer_ = value & 0x0Fu;
        auto_increment_ = (value & kAutoIncrement) != 0;
        if (pointer_ >= kRegisters) log("LP3943 0x%02x: register number 0x%02x, which the chip does not have", address_, value);
        return true;
    }
    if (pointer_ < 2) {
        log("LP3943 0x%02x: write of 0x%02x to read-only input register %u", address_, value, pointer_);
    } else if (pointer_ < kRegisters) {
        if (pointer_ >= kFirstSelector) {
            const uint8_t before = regs_[pointer_];
            regs_[pointer_] = value;
            for (uint32_t j = 0; j < 4; ++j) {
                if (((before ^ value) >> (2 * j)) & 0x3u) {
                    const uint32_t led = (pointer_ - kFirstSelector) * 4 + j;
                    if (hook_) hook_(led, output(led));
                }
            }
        } else {
            regs_[pointer_] = value;
        }
    } else {
        log("LP3943 0x%02x: write of 0x%02x to register 0x%02x, which the chip does not have", address_, value, pointer_);
    }
    if (auto_increment_) pointer_ = static_cast<uint8_t>((pointer_ + 1) % kRegisters);
    return true;
}

// An output that is off lets its pin float high; one that is on pulls it low.
uint8_t Lp3943::input_register(uint32_t number) const
{
    uint8_t value = 0;
    for (uint32_t j = 0; j < 8; ++j) {
        if (output(number * 8 + j) == LedMode::Off) value = static_cast<uint8_t>(value | (1u << j));
    }
    return value;
}

uint8_t Lp3943::read()
{
    const uint8_t value = pointer_ < 2 ? input_register(pointer_) : pointer_ < kRegisters ? regs_[pointer_] : 0xFF;
    if (auto_increment_) pointer_ = static_cast<uint8_t>((pointer_ + 1) % kRegisters);
    return value;
}

} // namespace sim
