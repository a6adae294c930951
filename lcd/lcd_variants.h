// What differs between the deliverables' builds of the display and touch
// driver. Each deliverable with a display names its build in lcd_settings.h
// (namespace lcd_settings, constant kBuild) listing only what differs; the
// driver reads the fields with if constexpr at the few places where the
// builds differ. The defaults are the reference build.
#pragma once
#include <cstdint>

namespace lcd {

// How LCD_DrawRectangle(xStart, xEnd, yStart, yEnd) reads and checks its ends.
enum class RectangleRule : uint8_t {
    Inclusive,                 // ends inclusive; refused when an end lies before its start
    ExclusiveOnPanel,          // ends exclusive; refused when xStart < 0, yStart < 0, xEnd > 320 or yEnd > 240
    InclusiveOnPanel,          // ends inclusive, same refusals; the full-screen window is set again afterwards
    InclusiveStartOnPanel,     // ends inclusive; refused only when xStart >= 320 or yStart >= 240
    InclusiveShortCount,       // ends inclusive, start strictly before end and on the panel; a start at 0
                               // sends one column (or row) fewer than the window holds
    ExclusiveAllOnPanel,       // ends exclusive; refused when any value is below 0, an x above 320 or a y above 240
    ExclusiveClamped,          // x clamped to 0..320 and y to 0..240, then exclusive; refused when empty
    ExclusiveEndsOnPanel,      // ends exclusive; refused when xStart or xEnd > 320, yStart or yEnd > 240
    InclusiveCursorFirst,      // ends inclusive, never refused; the cursor is set before the window
};

// How LCD_Clear fills the screen: one full-screen burst, or its own
// LCD_DrawRectangle over 0..clear_x_end x 0..clear_y_end.
enum class ClearRule : uint8_t { FullScreenBurst, Rectangle };

// LCD_SetPoint's check of its coordinates, and how it writes the pixel.
enum class PointCheck : uint8_t {
    None,
    SkipFromPanelEdge,   // skipped when x >= 320 or y >= 240
    SkipPastPanelEdge,   // skipped when x > 320 or y > 240
    ClampTo319,          // x above 319 becomes 319, y above 319 becomes 319
};
enum class PointWrite : uint8_t {
    Register,            // cursor, then register 0x22
    OnePixelWindow,      // window of that one pixel, cursor, register 0x22
    OnePixelBurst,       // cursor, then a one-pixel burst
    TextWindow,          // the text window, cursor, register 0x22
};

// A data-read frame: 0x73, `dummies` bytes of `dummy_byte`, then the two
// bytes that clock the reply out (high byte first).
struct ReadFrame {
    uint8_t dummies;
    uint8_t dummy_byte;
    uint8_t clock_high;
    uint8_t clock_low;
};
enum class ReadRoutine : uint8_t { ReadData, ReadDataNew, ReadData2 };

// What LCD_Init(true) does with the pen-down pin P4.0.
enum class PenLine : uint8_t {
    PullUpInterruptLeftOff,     // pull-up, falling edge armed, port-4 interrupt left disabled in the NVIC
    PullUpInterruptOn,          // as above, port-4 interrupt enabled
    PullDownInterruptOnAt2,     // pull-down, falling edge armed, port-4 interrupt enabled at priority 2
    NotSetHere,                 // the program's button set-up arms the pin
};

// What the touch routines return and how they read. "Scaled" and "linear"
// conversions take each axis's parameters from Build::touch_x and touch_y:
// pixel = (raw * span - offset) / divisor, span 320 for x and 240 for y.
enum class TouchConversion : uint8_t {
    RawAverageOf16,       // TP_ReadXY: averages of 16 raw x and y conversions
    ScaledBandCorrected,  // one sample per axis, scaled in float, then moved by its band (touch_bands.h)
    ScaledInOneSelect,    // both axes' samples in one chip-select period, scaled in double
    LinearSlowedClock,    // TP_ReadX/TP_ReadY convert linearly; HSMCLK slowed around each conversion
    RawSingleFine,        // one raw sample per axis, second reply byte divided by 16
    ScaledByFactor,       // one sample per axis, raw * touch_factor * span, x moved by touch_x_shift
    ScaledAtTouchClock,   // one sample per axis at the touch bus clock, scaled in integers
    LinearPenOff,         // TP_ReadX/TP_ReadY convert linearly with the pen interrupt off; TP_ReadXY empty
    RawSingleQuiet,       // one raw sample per axis with the pen interrupt off
};

// One axis of a scaled or linear touch conversion: pixel = (raw * span - offset) / divisor.
struct TouchAxis {
    int32_t offset;
    int32_t divisor;
};

struct Build {
    RectangleRule rectangle = RectangleRule::Inclusive;
    ClearRule clear = ClearRule::FullScreenBurst;
    int16_t clear_x_end = 319;
    int16_t clear_y_end = 239;
    PointCheck point_check = PointCheck::None;
    PointWrite point_write = PointWrite::Register;
    // LCD_Text: its window, and the limits of the advance and of the line wrap.
    uint16_t text_window_x_end = 0x13F;
    uint16_t text_window_y_end = 0xEF;
    uint16_t text_advance_below_x = 312;
    uint16_t text_wrap_below_y = 304;
    // Read frames of LCD_ReadData, LCD_ReadDataNew, LCD_ReadData2, and which one LCD_ReadPixelColor uses.
    ReadFrame read_data{5, 0xDB, 0xBE, 0xEF};
    ReadFrame read_data_new{5, 0xDB, 0xBE, 0xEF};
    ReadFrame read_data_2{5, 0xDB, 0xBE, 0xEF};
    ReadRoutine read_pixel_with = ReadRoutine::ReadData;
    // Every build but the reference sends 0x00 as the index's high byte.
    bool index_high_byte_zero = false;
    // Bus clocks: the display frames' and the touch frames'.
    uint32_t bus_clock_hz = 4000000;
    uint32_t touch_bus_clock_hz = 4000000;
    PenLine pen_line = PenLine::PullUpInterruptLeftOff;
    // Start-up: the window ends the table writes, a read of register 0x60,
    // and the colour of the first clear.
    uint16_t start_up_window_y_end = 0x00EF;
    uint16_t start_up_window_x_end = 0x013F;
    bool start_up_reads_register_60 = false;
    uint16_t start_up_clear_colour = 0x0000;
    TouchConversion touch = TouchConversion::RawAverageOf16;
    // Parameters of the scaled and linear conversions (see TouchConversion).
    TouchAxis touch_x{0, 4096};
    TouchAxis touch_y{0, 4096};
    // A raw conversion whose points the program maps itself, linearly with
    // touch_x and touch_y (the simulated panel inverts that mapping).
    bool touch_mapped_by_program = false;
    // ScaledByFactor: pixel = raw * touch_factor * span, plus touch_x_shift on x.
    double touch_factor = 1.0 / 4096;
    int32_t touch_x_shift = 0;
    // The byte sent to clock the touch controller's two reply bytes.
    uint8_t touch_reply_clock = 0xDB;
    // Point holds signed coordinates (the maze game's header declares them so).
    bool signed_point = false;
};

} // namespace lcd

namespace lcd {
// The read frame of the builds that clock every byte of a read with 0x00.
constexpr ReadFrame kReadClockedWithZeros{5, 0x00, 0x00, 0x00};
// Stands in for lcd_settings::kBuild when a settings header leaves it out.
struct BuildNotGiven {};
} // namespace lcd

// A settings header's own kBuild hides this one: qualified lookup follows the
// using-directive only when lcd_settings itself declares no kBuild.
namespace lcd_settings_fallback {
constexpr lcd::BuildNotGiven kBuild{};
}
namespace lcd_settings {
using namespace lcd_settings_fallback;
}
