// Fusegrid's display and touch driver: exclusive rectangle ends refused off
// the panel, pixels skipped from the panel's edge on, a 12 MHz bus, the pen
// interrupt enabled, and a scaled single-sample touch routine.
#pragma once
#include "lcd_variants.h"

namespace lcd_settings {
constexpr lcd::Build kBuild{
    .rectangle = lcd::RectangleRule::ExclusiveOnPanel,
    .point_check = lcd::PointCheck::SkipFromPanelEdge,
    .read_data = lcd::kReadClockedWithZeros,
    .index_high_byte_zero = true,
    .bus_clock_hz = 12000000,
    .touch_bus_clock_hz = 12000000,
    .pen_line = lcd::PenLine::PullUpInterruptOn,
    .touch = lcd::TouchConversion::ScaledByFactor,
    .touch_factor = 0.000244,
    .touch_x_shift = -15,
};
} // namespace lcd_settings
