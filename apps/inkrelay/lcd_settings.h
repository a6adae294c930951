// Inkrelay's display and touch driver: rectangle ends clamped to the panel
// and read as exclusive, points clamped to 319, linear touch conversions
// with the high-speed subsystem clock slowed around each one.
#pragma once
#include "lcd_variants.h"

namespace lcd_settings {
constexpr lcd::Build kBuild{
    .rectangle = lcd::RectangleRule::ExclusiveClamped,
    .point_check = lcd::PointCheck::ClampTo319,
    .index_high_byte_zero = true,
    .bus_clock_hz = 12000000,
    .touch_bus_clock_hz = 12000000,
    .touch = lcd::TouchConversion::LinearSlowedClock,
    .touch_x = {112000, 3711},
    .touch_y = {52800, 3715},
};
} // namespace lcd_settings
