/*
 * Heatlog's readings become LED masks, whole degrees, a root and a report line through plain
 * functions that share no state. Temperatures and joystick readings are looked up in the tables
 * below. Light readings are folded into a mean of squares, capped by rms_input and rooted by
 * calculateRMS.
 */
#include "heatlog_rules.h"

#include <array>
#include <cstdio>

namespace heatlog {
namespace {

using exercise::Band;
using exercise::kOpenAbove;

// Rows run from hottest down and the first row whose at_least is reached wins, so 70 degF picks
// the 69 row: red 0xE000, blue 0x1F00.
struct TemperatureRow {
    int32_t at_least;   // degF
    exercise::TwoColourBar bar;
};
// In every row the two masks cover LEDs 8 to 15 exactly once.
constexpr std::array<TemperatureRow, 9> kTemperatureRows{{
    {84, {0xFF00, 0x0000}},
    {81, {0xFE00, 0x0100}},
    {78, {0xFC00, 0x0300}},
    {75, {0xF800, 0x0700}},
    {72, {0xF000, 0x0F00}},
    {69, {0xE000, 0x1F00}},
    {66, {0xC000, 0x3F00}},
    {63, {0x8000, 0x7F00}},
    {60, {0x0000, 0xFF00}},
}};

// Negative readings light bits from 4 upward to 7, positive ones bits from 3 downward to 0, and
// the band around zero lights nothing.
constexpr std::array<Band, 9> kJoystickBands{{
    {-8000, -6000, 0x00F0},
    {-6000, -4000, 0x0070},
    {-4000, -2000, 0x0030},
    {-2000, -500, 0x0010},
    {-500, 500, 0x0000},
    {500, 2000, 0x0008},
    {2000, 4000, 0x000C},
    {4000, 6000, 0x000E},
    {6000, kOpenAbove, 0x000F},
}};

} // namespace

int32_t fahrenheit_from_hundredths(int32_t hundredths_celsius)
{
    // Signed throughout, so a temperature below 0 degC stays below 32 degF.
    const int32_t whole = hundredths_celsius / 100;
    // 2345 hundredths gives 23, then 41.4 + 32 = 73.4, cut to 73; -150 gives -1, then 30.2, cut to
    // 30.
    return static_cast<int32_t>(whole * 1.8 + 32.0);
}

std::optional<exercise::TwoColourBar> temperature_bar(int32_t fahrenheit)
{
    for (const TemperatureRow& row : kTemperatureRows) {
        if (fahrenheit >= row.at_least) return row.bar;
    }
    return std::nullopt;
}

std::optional<uint16_t> joystick_bar(int32_t x) { return exercise::band_mask(x, kJoystickBands); }

// Stops once two estimates are equal or one apart; from value 10 the estimates run 5, 3, 3 and the
// result is 3.
uint32_t calculateRMS(uint32_t value)
{
    if (value == 0) return 0;
    // In 64 bits: x + value / x passes 32 bits for values near the top.
    uint64_t x = value;
    uint64_t y = (x + value / x) / 2;
    for (;;) {
        x = y;
        y = (x + value / x) / 2;
        if (y == x || y + 1 == x || x + 1 == y) break;
    }
    return static_cast<uint32_t>(y);
}

uint64_t next_mean_of_squares(uint64_t carried, const uint16_t (&readings)[16])
{
    uint64_t sum = carried;
    // The carried mean is added once, unweighted, to sixteen fresh squares: carried 0 and sixteen
    // readings of 100 give 160000 / 16 = 10000.
    for (uint16_t v : readings) sum += uint64_t{v} * v;
    return sum / 16;
}

// A mean of 2^33 becomes 4294967295.
uint32_t rms_input(uint64_t mean) { return mean > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(mean); }

int format_report(char* buffer, size_t size, int32_t fahrenheit, int32_t average)
{
    return std::snprintf(buffer, size, "Temperature (degrees Fahrenheit): %d\nDecayed Average: %d\n\n",
                         static_cast<int>(fahrenheit), static_cast<int>(average));
}

} // namespace heatlog
