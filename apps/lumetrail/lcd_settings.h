// Lumetrail's display and touch driver: inclusive rectangles whose start
// must lie strictly before the end, with the short pixel count of a start at
// 0; read-back with six dummy bytes (LCD_ReadData2); a start-up that reads
// register 0x60; the pen interrupt enabled; a scaled touch point.
#pragma once
#include "lcd_variants.h"

namespace lcd_settings {
constexpr lcd::Build kBuild{
    .rectangle = lcd::RectangleRule::InclusiveShortCount,
    .point_check = lcd::PointCheck::SkipPastPanelEdge,
    .read_data = {2, 0x00, 0x00, 0x00},
    .read_data_2 = {6, 0x00, 0x00, 0x00},
    .read_pixel_with = lcd::ReadRoutine::ReadData2,
    .index_high_byte_zero = true,
    .bus_clock_hz = 12000000,
    .touch_bus_clock_hz = 12000000,
    .pen_line = lcd::PenLine::PullUpInterruptOn,
    .start_up_reads_register_60 = true,
    .touch = lcd::TouchConversion::ScaledInOneSelect,
    .touch_x = {0, 4095},
    .touch_y = {0, 4095},
};
} // namespace lcd_settings
