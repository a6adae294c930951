// Tiltbox's display and touch driver: Rallyon's build (inclusive rectangles
// never refused, a dark grey clear, raw touch samples with a finer second
// byte), whose raw touch points the squares module maps itself (MapTP).
#pragma once
#include "lcd_variants.h"
#include "squares_rules.h"

namespace lcd_settings {
constexpr lcd::Build kBuild{
    .rectangle = lcd::RectangleRule::InclusiveCursorFirst,
    .clear = lcd::ClearRule::Rectangle,
    .point_write = lcd::PointWrite::TextWindow,
    .text_window_x_end = 316,
    .text_window_y_end = 234,
    .text_advance_below_x = 309,
    .text_wrap_below_y = 301,
    .read_data_2 = lcd::kReadClockedWithZeros,
    .read_pixel_with = lcd::ReadRoutine::ReadData2,
    .index_high_byte_zero = true,
    .bus_clock_hz = 12000000,
    .touch_bus_clock_hz = 12000000,
    .pen_line = lcd::PenLine::NotSetHere,
    .start_up_window_y_end = 0x00EA,
    .start_up_window_x_end = 0x013C,
    .start_up_clear_colour = 0x2104,
    .touch = lcd::TouchConversion::RawSingleFine,
    .touch_x = {tiltbox::kTouchMapX.offset, tiltbox::kTouchMapX.divisor},
    .touch_y = {tiltbox::kTouchMapY.offset, tiltbox::kTouchMapY.divisor},
    .touch_mapped_by_program = true,
};
} // namespace lcd_settings
