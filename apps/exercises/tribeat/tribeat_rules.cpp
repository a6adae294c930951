/*
 * Maps each reading to a 16-bit LED mask. The two signed readings share a centre-out bar that
 * differs only in band width. Light is looked up in a fixed table through exercise::band_mask. A
 * reading in no band yields nullopt, so the caller leaves the unit as it was.
 */
#include "tribeat_rules.h"

#include <array>

#include "led_bands.h"

namespace tribeat {
namespace {

using exercise::Band;
using exercise::kOpenAbove;
using exercise::kOpenBelow;

// Centre-out bar: band i above 0 lights LEDs 8 .. 8 + i, band i below 0 LEDs 7 .. 7 - i.
std::optional<uint16_t> centre_out_bar(int32_t v, int32_t band_width)
{
    if (v == 0) return std::nullopt;
    const int32_t magnitude = v > 0 ? v : -v;
    // With width 2000, 4000 lies on a bound and gives nullopt; 4500 falls in band 2.
    if (magnitude <= 7 * band_width && magnitude % band_width == 0) return std::nullopt;   // on a bound
    // A magnitude above seven widths, such as 16000 at width 2000, caps at band 7, lighting all
    // eight LEDs on its side.
    const int32_t band = magnitude / band_width < 7 ? magnitude / band_width : 7;   // the last band is open
    // Band 2 positive: (2 << 2) - 1 = 7, shifted to 0x0700, LEDs 8 to 10; negative: 0xFF00 >> 3 =
    // 0x1FE0, masked to 0x00E0, LEDs 7 to 5.
    if (v > 0) return static_cast<uint16_t>(((2u << band) - 1u) << 8);
    return static_cast<uint16_t>((0xFF00u >> (band + 1)) & 0x00FFu);
}

// Each row is low bound, high bound, mask; neighbours share bounds, and each mask adds one bit
// below the last, from 0x8000 to 0xFFFF.
constexpr std::array<Band, 16> kLightBands{{
    {kOpenBelow, 3500, 0x8000},
    {3500, 7000, 0xC000},
    {7000, 10500, 0xE000},
    {10500, 14000, 0xF000},
    {14000, 17500, 0xF800},
    {17500, 21000, 0xFC00},
    {21000, 24500, 0xFE00},
    {24500, 26000, 0xFF00},
    {26000, 28000, 0xFF80},
    {28000, 31500, 0xFFC0},
    {31500, 35500, 0xFFE0},
    {35500, 38500, 0xFFF0},
    {38500, 42000, 0xFFF8},
    {42000, 45500, 0xFFFC},
    {45500, 49000, 0xFFFE},
    {49000, kOpenAbove, 0xFFFF},
}};

} // namespace

std::optional<uint16_t> acceleration_bar(int16_t x) { return centre_out_bar(x, 2000); }
std::optional<uint16_t> rotation_bar(int16_t z) { return centre_out_bar(z, 1000); }
std::optional<uint16_t> light_bar(uint16_t raw) { return exercise::band_mask(raw, kLightBands); }

} // namespace tribeat
