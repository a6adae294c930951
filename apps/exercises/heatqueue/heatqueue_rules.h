// Heatqueue's rules: the temperature and joystick bars, the light's root mean
// square and the report line, as plain functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "led_bands.h"

namespace heatqueue {

// Degrees Fahrenheit as the exercise counts them: 2 x degC + 32.
constexpr int32_t fahrenheit_of(int32_t celsius) { return 2 * celsius + 32; }

// Red grows from LED 0 with the heat, blue lights the rest of LEDs 0 to 7;
// nothing at 60 degF and below.
std::optional<exercise::TwoColourBar> temperature_bar(int32_t fahrenheit);

// Green LEDs 8 to 15, growing outwards from between LED 11 and LED 12 with
// the joystick's decayed average.
std::optional<uint16_t> joystick_bar(int32_t average);

// Floor of the square root (Newton's method in unsigned 64-bit integers).
uint32_t squareroot(uint64_t value);

// Dark while the root mean square of the light readings is below 5000.
constexpr uint32_t kDarkBelow = 5000;

// The report sent while it is dark; returns what snprintf returns.
int format_report(char* buffer, size_t size, int32_t fahrenheit, int32_t average);

} // namespace heatqueue
