// Chomper's display and touch driver: exclusive rectangles refused only for
// values past the panel, points as one-pixel bursts, the pen interrupt
// enabled, raw touch samples with the pen interrupt off, signed points.
#pragma once
#include "lcd_variants.h"

namespace lcd_settings {
constexpr lcd::Build kBuild{
    .rectangle = lcd::RectangleRule::ExclusiveEndsOnPanel,
    .point_write = lcd::PointWrite::OnePixelBurst,
    .read_data = lcd::kReadClockedWithZeros,
    .index_high_byte_zero = true,
    .bus_clock_hz = 12000000,
    .touch_bus_clock_hz = 12000000,
    .pen_line = lcd::PenLine::PullUpInterruptOn,
    .touch = lcd::TouchConversion::RawSingleQuiet,
    .signed_point = true,
};
} // namespace lcd_settings
