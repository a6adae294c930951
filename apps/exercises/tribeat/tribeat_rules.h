// Tribeat's bars: which LEDs a reading lights on its unit, or nothing when it
// lies in no band (exactly on a bound, or exactly 0 for the signed readings).
#pragma once
#include <cstdint>
#include <optional>

namespace tribeat {

// Acceleration x on the red unit: positive readings light LEDs 8 upwards,
// negative ones LEDs 7 downwards, one more LED every 2000 counts.
std::optional<uint16_t> acceleration_bar(int16_t x);
// Angular rate z on the blue unit: the same bar with bands of 1000 counts.
std::optional<uint16_t> rotation_bar(int16_t z);
// Raw light on the green unit: a bar filling from LED 15 down as light grows.
std::optional<uint16_t> light_bar(uint16_t raw);

} // namespace tribeat
