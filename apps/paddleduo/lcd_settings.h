// Paddleduo's display and touch driver: exclusive rectangles refused for any
// value off the panel, a 12 MHz bus, linear touch conversions with the pen
// interrupt off during each frame.
#pragma once
#include "lcd_variants.h"

namespace lcd_settings {
constexpr lcd::Build kBuild{
    .rectangle = lcd::RectangleRule::ExclusiveAllOnPanel,
    .point_check = lcd::PointCheck::SkipPastPanelEdge,
    .index_high_byte_zero = true,
    .bus_clock_hz = 12000000,
    .touch_bus_clock_hz = 12000000,
    .touch = lcd::TouchConversion::LinearPenOff,
    .touch_x = {143360, 3437},
    .touch_y = {71040, 3480},
};
} // namespace lcd_settings
