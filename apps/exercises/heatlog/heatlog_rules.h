// Heatlog's rules: the temperature and joystick bars, the light's root mean
// square and the report line, as plain functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "led_bands.h"

namespace heatlog {

// Whole degrees Fahrenheit from the sensor's hundredths of a degree Celsius:
// the whole degrees (truncated towards zero) times 1.8 plus 32, truncated.
int32_t fahrenheit_from_hundredths(int32_t hundredths_celsius);

// Red grows down from LED 15 with the heat, blue fills the rest of LEDs 8 to
// 15; nothing below 60 degF.
std::optional<exercise::TwoColourBar> temperature_bar(int32_t fahrenheit);

// Green LEDs 0 to 7, growing outwards from between LED 3 and LED 4 with the
// joystick reading itself.
std::optional<uint16_t> joystick_bar(int32_t x);

// Integer square root by Newton's iteration started at the value itself.
uint32_t calculateRMS(uint32_t value);

// One pass of the light thread: the carried mean plus sixteen squares, over
// sixteen. Kept in 64 bits: sixteen squares of full-scale readings do not fit
// in 32.
uint64_t next_mean_of_squares(uint64_t carried, const uint16_t (&readings)[16]);

// The value handed to calculateRMS: the mean, at most the largest 32-bit value.
uint32_t rms_input(uint64_t mean);

constexpr uint32_t kDarkBelow = 5000;

// The report sent after a dark reading; returns what snprintf returns.
int format_report(char* buffer, size_t size, int32_t fahrenheit, int32_t average);

} // namespace heatlog
