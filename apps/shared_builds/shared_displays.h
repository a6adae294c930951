// The display and touch driver builds that more than one program uses, each
// named once after the program whose build it is. A program built on one of
// them takes it in its lcd_settings.h and changes only what differs.
#pragma once
#include "lcd_variants.h"

namespace shared_builds {

// Rallyon's display and touch driver: inclusive rectangles never refused
// (cursor before window), a clear over 0..319 x 0..239 in dark grey, a text
// window of 0..316 x 0..234 that points use too, read-back with
// LCD_ReadData2, the start-up window ends 0xEA and 0x13C, the pen line left
// to the button set-up, and raw touch samples with a finer second byte.
// Tiltbox's is made from it.
constexpr lcd::Build kRallyonDisplay{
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
};

} // namespace shared_builds
