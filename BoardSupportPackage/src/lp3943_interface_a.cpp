// LED interface A: one polled transaction per call, the register number with
// auto-increment followed by the bytes.
#include "lp3943_interface_a.h"

#include "lp3943_bus.h"

namespace {

// Start, bytes, stop, each waited for. A chip that does not answer ends the
// transfer early; the call has no result to report it with.
void write_transaction(uint8_t address, const uint8_t* bytes, uint32_t count)
{
    led_bus::set_address(address);
    led_bus::send_start();
    if (!led_bus::wait_start_sent()) {
        led_bus::give_up();
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        led_bus::put_byte(bytes[i]);
        if (!led_bus::wait_transmit_ready()) {
            led_bus::give_up();
            return;
        }
    }
    led_bus::send_stop();
    if (!led_bus::wait_stop_sent()) {
        led_bus::give_up();
    }
}

} // namespace

uint32_t findSlaveAddr(rgb_t rgb_unit)
{
    switch (rgb_unit) {
    case GREEN: return led_bus::kGreenAddress;
    case BLUE: return led_bus::kBlueAddress;
    default: return led_bus::kRedAddress;
    }
}

void setLedMode_lp3943(rgb_t rgb_unit, uint16_t led_mode)
{
    const uint8_t bytes[5] = {
        static_cast<uint8_t>(led_bus::kSelector0 | led_bus::kAutoIncrement),
        led_bus::selector_byte(led_mode & 0xFu, led_bus::kCodeOn),
        led_bus::selector_byte((led_mode >> 4) & 0xFu, led_bus::kCodeOn),
        led_bus::selector_byte((led_mode >> 8) & 0xFu, led_bus::kCodeOn),
        led_bus::selector_byte((led_mode >> 12) & 0xFu, led_bus::kCodeOn),
    };
    write_transaction(static_cast<uint8_t>(findSlaveAddr(rgb_unit)), bytes, sizeof bytes);
}

void setLedPwm_lp3943(rgb_t rgb_unit, uint8_t led_pwm)
{
    const uint8_t bytes[3] = {static_cast<uint8_t>(led_bus::kPrescaler0 | led_bus::kAutoIncrement), 0x00, led_pwm};
    write_transaction(static_cast<uint8_t>(findSlaveAddr(rgb_unit)), bytes, sizeof bytes);
}

void config_pwm_lp3943(void)
{
    led_bus::set_up(led_bus::kControlWordSmclk3, false, led_bus::kDivisor400kHz);
    setLedMode_lp3943(RED, 0);
    setLedMode_lp3943(GREEN, 0);
    setLedMode_lp3943(BLUE, 0);
}

uint16_t rev_bit_16(uint16_t orig)
{
    uint16_t reversed = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        if (orig & (1u << i)) reversed = static_cast<uint16_t>(reversed | (1u << (15 - i)));
    }
    return reversed;
}
