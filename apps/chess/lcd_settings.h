// Chess's display and touch driver: inclusive rectangles refused off the
// panel with the full-screen window set again afterwards, a clear through
// that rectangle one column and one row past the panel, a 3 MHz bus, the pen
// line pulled down at interrupt priority 2, and a band-corrected touch point.
#pragma once
#include "lcd_variants.h"

namespace lcd_settings {
constexpr lcd::Build kBuild{
    .rectangle = lcd::RectangleRule::InclusiveOnPanel,
    .clear = lcd::ClearRule::Rectangle,
    .clear_x_end = 320,
    .clear_y_end = 240,
    .point_check = lcd::PointCheck::SkipPastPanelEdge,
    .index_high_byte_zero = true,
    .bus_clock_hz = 3000000,
    .touch_bus_clock_hz = 3000000,
    .pen_line = lcd::PenLine::PullDownInterruptOnAt2,
    .touch = lcd::TouchConversion::ScaledBandCorrected,
    .touch_reply_clock = 0x00,
};
} // namespace lcd_settings
