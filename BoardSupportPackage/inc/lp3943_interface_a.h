// LED interface A (Paddlelink, chess, golf): each LP3943 chip drives one
// colour of the 16 RGB LEDs; a call rewrites all 16 outputs of one chip. No
// lock is taken: callers hold their LED semaphore around every call.
#pragma once
#include <cstdint>

enum rgb_t : uint8_t { RED = 0, GREEN = 1, BLUE = 2 };
enum rgbmode_t : uint8_t { OFF = 0, ON = 1, PWM0 = 2, PWM1 = 3 };

extern "C" {
// LED bus up, then every output of the three chips off. Called from: bring-up.
void config_pwm_lp3943(void);
// Bit i of led_mode on: LED i of that colour lit; every other LED off.
void setLedMode_lp3943(rgb_t rgb_unit, uint16_t led_mode);
// Prescaler 0 to 0 and PWM0 duty to led_pwm (no LED of this interface runs at a PWM rate).
void setLedPwm_lp3943(rgb_t rgb_unit, uint8_t led_pwm);
// Chip address of a unit: GREEN 0x61, BLUE 0x60, any other value the red chip 0x62.
uint32_t findSlaveAddr(rgb_t rgb_unit);
// Bit i moved to bit 15 - i.
uint16_t rev_bit_16(uint16_t orig);
}
