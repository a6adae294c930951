/*
 * Heatqueue's bars and root are kept as plain functions that share no state. temperature_bar scans
 * a table of thresholds from the top, and joystick_bar hands the decayed average to
 * exercise::band_mask. squareroot takes the floor root of the light's mean of squares.
 */
#include "heatqueue_rules.h"

#include <array>
#include <cstdio>

namespace heatqueue {
namespace {

using exercise::Band;
using exercise::kOpenAbove;
using exercise::kOpenBelow;

// The first row whose at_least is reached wins, and blue is whatever red leaves of 0x00FF; 74 degF
// stops at the 73 row: red 0x000F, blue 0x00F0.
struct TemperatureRow {
    int32_t at_least;   // degF
    exercise::TwoColourBar bar;
};
constexpr std::array<TemperatureRow, 9> kTemperatureRows{{
    {85, {0x00FF, 0x0000}},
    {82, {0x007F, 0x0080}},
    {79, {0x003F, 0x00C0}},
    {76, {0x001F, 0x00E0}},
    {73, {0x000F, 0x00F0}},
    {70, {0x0007, 0x00F8}},
    {67, {0x0003, 0x00FC}},
    {64, {0x0001, 0x00FE}},
    {61, {0x0000, 0x00FF}},
}};

// Negative bands light bits from 11 downward to 8 and positive ones bits from 12 upward to 15; the
// band around zero lights nothing.
constexpr std::array<Band, 9> kJoystickBands{{
    {-8000, -6000, 0x0F00},
    {-6000, -4000, 0x0E00},
    {-4000, -2000, 0x0C00},
    {-2000, -500, 0x0800},
    {-500, 500, 0x0000},
    {500, 2000, 0x1000},
    {2000, 4000, 0x3000},
    {4000, 6000, 0x7000},
    {6000, kOpenAbove, 0xF000},
}};
// Keeps the lowest band bounded below, so the table has no open lower end.
static_assert(kJoystickBands[0].lo != kOpenBelow, "readings at -8000 and below light nothing");

} // namespace

std::optional<exercise::TwoColourBar> temperature_bar(int32_t fahrenheit)
{
    // Compared as signed numbers: a temperature below the range lights nothing.
    for (const TemperatureRow& row : kTemperatureRows) {
        if (fahrenheit >= row.at_least) return row.bar;
    }
    return std::nullopt;
}

std::optional<uint16_t> joystick_bar(int32_t average) { return exercise::band_mask(average, kJoystickBands); }

uint32_t squareroot(uint64_t value)
{
    // Newton's iteration from the value itself, all unsigned, until two
    // estimates are within one; then the floor. 0 and 1 are their own roots.
    if (value < 2) return static_cast<uint32_t>(value);
    uint64_t previous = 0;
    uint64_t current = value;
    for (;;) {
        const uint64_t difference = current > previous ? current - previous : previous - current;
        if (difference <= 1) break;
        previous = current;
        // Halves both terms and adds the carry of their low bits, giving floor((previous + value /
        // previous) / 2) without forming the sum; for 10 the estimates go 10, 5, 3, 3.
        current = previous / 2 + value / previous / 2 + ((previous & 1) + (value / previous & 1)) / 2;
    }
    while (current > value / current) --current;   // without squaring past 64 bits
    // The root of any 64-bit value is below 2^32, so the cast keeps it whole.
    return static_cast<uint32_t>(current);
}

int format_report(char* buffer, size_t size, int32_t fahrenheit, int32_t average)
{
    // Lines end in \r\n here; snprintf may return more than size when the text was cut.
    return std::snprintf(buffer, size, "Temperature:  %d Degrees Fahrenheit \r\n Decayed Average: %d \r\n",
                         static_cast<int>(fahrenheit), static_cast<int>(average));
}

} // namespace heatqueue
