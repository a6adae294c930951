// Golf's display and touch driver: inclusive rectangles refused only for a
// start off the panel, one-pixel windows for points, read-back with
// LCD_ReadDataNew, a 12 MHz bus with touch frames at 4 MHz.
#pragma once
#include "lcd_variants.h"

namespace lcd_settings {
constexpr lcd::Build kBuild{
    .rectangle = lcd::RectangleRule::InclusiveStartOnPanel,
    .clear = lcd::ClearRule::Rectangle,
    .point_check = lcd::PointCheck::SkipFromPanelEdge,
    .point_write = lcd::PointWrite::OnePixelWindow,
    .read_data_new = lcd::kReadClockedWithZeros,
    .read_pixel_with = lcd::ReadRoutine::ReadDataNew,
    .index_high_byte_zero = true,
    .bus_clock_hz = 12000000,
    .touch_bus_clock_hz = 4000000,
    .touch = lcd::TouchConversion::ScaledAtTouchClock,
};
} // namespace lcd_settings
