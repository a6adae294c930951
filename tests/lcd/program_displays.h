// What each listed program's display and touch driver build must be, written
// down here from what the program needs and not read from its lcd_settings.h:
// a wrong setting then shows up as a failing check
// (LcdDriver.SettingsAreTheProgramsOwn) instead of a test that agrees with it.
// The driver tests key their tables by lcd::Build values; this table alone
// names programs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "lcd_variants.h"

namespace program_displays {

using namespace lcd;

// One program's name paired with the driver build it must have; the name is a string_view over a
// literal, so the whole table can stay constexpr.
struct Program {
    std::string_view name;
    Build display;
};

// Kept as a named constant because two entries use it: rallyon as it stands and tiltbox as the
// base it changes, so an edit here moves both expectations at once.
constexpr Build kRallyonDisplay{
    .rectangle = RectangleRule::InclusiveCursorFirst, .clear = ClearRule::Rectangle,
    .point_write = PointWrite::TextWindow, .text_window_x_end = 316, .text_window_y_end = 234,
    .text_advance_below_x = 309, .text_wrap_below_y = 301, .read_data_2 = {5, 0x00, 0x00, 0x00},
    .read_pixel_with = ReadRoutine::ReadData2, .index_high_byte_zero = true, .bus_clock_hz = 12000000,
    .touch_bus_clock_hz = 12000000, .pen_line = PenLine::NotSetHere, .start_up_window_y_end = 0x00EA,
    .start_up_window_x_end = 0x013C, .start_up_clear_colour = 0x2104, .touch = TouchConversion::RawSingleFine};

// Each entry names only the Build fields it sets, in Build's declaration order as designated
// initializers require; every field left out keeps Build's default, and paddlelink's {} takes the
// defaults throughout. So adding a field to Build with a default leaves every entry that does not
// name it expecting that default.
constexpr Program kPrograms[] = {
    {"paddlelink", {}},
    {"fusegrid",
     {.rectangle = RectangleRule::ExclusiveOnPanel, .point_check = PointCheck::SkipFromPanelEdge,
      .read_data = {5, 0x00, 0x00, 0x00}, .index_high_byte_zero = true, .bus_clock_hz = 12000000,
      .touch_bus_clock_hz = 12000000, .pen_line = PenLine::PullUpInterruptOn, .touch = TouchConversion::ScaledByFactor,
      .touch_factor = 0.000244, .touch_x_shift = -15}},
    {"chess",
     {.rectangle = RectangleRule::InclusiveOnPanel, .clear = ClearRule::Rectangle, .clear_x_end = 320,
      .clear_y_end = 240, .point_check = PointCheck::SkipPastPanelEdge, .index_high_byte_zero = true,
      .bus_clock_hz = 3000000, .touch_bus_clock_hz = 3000000, .pen_line = PenLine::PullDownInterruptOnAt2,
      .touch = TouchConversion::ScaledBandCorrected, .touch_reply_clock = 0x00}},
    {"golf",
     {.rectangle = RectangleRule::InclusiveStartOnPanel, .clear = ClearRule::Rectangle,
      .point_check = PointCheck::SkipFromPanelEdge, .point_write = PointWrite::OnePixelWindow,
      .read_data_new = {5, 0x00, 0x00, 0x00}, .read_pixel_with = ReadRoutine::ReadDataNew,
      .index_high_byte_zero = true, .bus_clock_hz = 12000000, .touch_bus_clock_hz = 4000000,
      .touch = TouchConversion::ScaledAtTouchClock}},
    {"lumetrail",
     {.rectangle = RectangleRule::InclusiveShortCount, .point_check = PointCheck::SkipPastPanelEdge,
      .read_data = {2, 0x00, 0x00, 0x00}, .read_data_2 = {6, 0x00, 0x00, 0x00},
      .read_pixel_with = ReadRoutine::ReadData2, .index_high_byte_zero = true, .bus_clock_hz = 12000000,
      .touch_bus_clock_hz = 12000000, .pen_line = PenLine::PullUpInterruptOn, .start_up_reads_register_60 = true,
      .touch = TouchConversion::ScaledInOneSelect, .touch_x = {0, 4095}, .touch_y = {0, 4095}}},
    {"paddleduo",
     {.rectangle = RectangleRule::ExclusiveAllOnPanel, .point_check = PointCheck::SkipPastPanelEdge,
      .index_high_byte_zero = true, .bus_clock_hz = 12000000, .touch_bus_clock_hz = 12000000,
      .touch = TouchConversion::LinearPenOff, .touch_x = {143360, 3437}, .touch_y = {71040, 3480}}},
    {"rallyon", kRallyonDisplay},
    {"inkrelay",
     {.rectangle = RectangleRule::ExclusiveClamped, .point_check = PointCheck::ClampTo319,
      .index_high_byte_zero = true, .bus_clock_hz = 12000000, .touch_bus_clock_hz = 12000000,
      .touch = TouchConversion::LinearSlowedClock, .touch_x = {112000, 3711}, .touch_y = {52800, 3715}}},
    {"chomper",
     {.rectangle = RectangleRule::ExclusiveEndsOnPanel, .point_write = PointWrite::OnePixelBurst,
      .read_data = {5, 0x00, 0x00, 0x00}, .index_high_byte_zero = true, .bus_clock_hz = 12000000,
      .touch_bus_clock_hz = 12000000, .pen_line = PenLine::PullUpInterruptOn, .touch = TouchConversion::RawSingleQuiet,
      .signed_point = true}},
    // The squares module is built against Rallyon's driver and maps its raw
    // touch points itself.
    {"tiltbox",
     [] {
         // Starts from a copy of the Rallyon build and overrides only the two touch axes and
         // touch_mapped_by_program. The immediately invoked lambda lets this derived build sit
         // inside the constexpr table.
         Build build = kRallyonDisplay;
         build.touch_x = {143360, 3520};
         build.touch_y = {57360, 3729};
         build.touch_mapped_by_program = true;
         return build;
     }()},
};

// Linear search for an exact name match, returning a pointer into the static table, or nullptr
// when no program has that name; were a name listed twice, the first entry would win.
constexpr const Program* find(std::string_view name)
{
    for (const Program& p : kPrograms) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// Two read frames are equal only when all four fields match, so {5, 0x00, 0x00, 0x00} and {6,
// 0x00, 0x00, 0x00} differ on dummies. It lives in this namespace so that differences can compare
// read_data, read_data_new and read_data_2 with ==.
inline bool operator==(const ReadFrame& a, const ReadFrame& b)
{
    return a.dummies == b.dummies && a.dummy_byte == b.dummy_byte && a.clock_high == b.clock_high &&
           a.clock_low == b.clock_low;
}
// Axes match only on both offset and divisor: tiltbox's touch_x {143360, 3520} differs from
// paddleduo's {143360, 3437} on the divisor alone.
inline bool operator==(const TouchAxis& a, const TouchAxis& b) { return a.offset == b.offset && a.divisor == b.divisor; }

// The fields in which two builds differ, by name.
inline std::vector<std::string> differences(const Build& got, const Build& want)
{
    // Names are appended in the order of the checks below, so an empty result means the builds
    // agree on every field checked here, and only those fields are compared.
    std::vector<std::string> names;
    auto check = [&names](bool same, const char* name) {
        if (!same) names.emplace_back(name);
    };
    check(got.rectangle == want.rectangle, "rectangle");
    check(got.clear == want.clear, "clear");
    check(got.clear_x_end == want.clear_x_end, "clear_x_end");
    check(got.clear_y_end == want.clear_y_end, "clear_y_end");
    check(got.point_check == want.point_check, "point_check");
    check(got.point_write == want.point_write, "point_write");
    check(got.text_window_x_end == want.text_window_x_end, "text_window_x_end");
    check(got.text_window_y_end == want.text_window_y_end, "text_window_y_end");
    check(got.text_advance_below_x == want.text_advance_below_x, "text_advance_below_x");
    check(got.text_wrap_below_y == want.text_wrap_below_y, "text_wrap_below_y");
    check(got.read_data == want.read_data, "read_data");
    check(got.read_data_new == want.read_data_new, "read_data_new");
    check(got.read_data_2 == want.read_data_2, "read_data_2");
    check(got.read_pixel_with == want.read_pixel_with, "read_pixel_with");
    check(got.index_high_byte_zero == want.index_high_byte_zero, "index_high_byte_zero");
    check(got.bus_clock_hz == want.bus_clock_hz, "bus_clock_hz");
    check(got.touch_bus_clock_hz == want.touch_bus_clock_hz, "touch_bus_clock_hz");
    check(got.pen_line == want.pen_line, "pen_line");
    check(got.start_up_window_y_end == want.start_up_window_y_end, "start_up_window_y_end");
    check(got.start_up_window_x_end == want.start_up_window_x_end, "start_up_window_x_end");
    check(got.start_up_reads_register_60 == want.start_up_reads_register_60, "start_up_reads_register_60");
    check(got.start_up_clear_colour == want.start_up_clear_colour, "start_up_clear_colour");
    check(got.touch == want.touch, "touch");
    check(got.touch_x == want.touch_x, "touch_x");
    check(got.touch_y == want.touch_y, "touch_y");
    check(got.touch_mapped_by_program == want.touch_mapped_by_program, "touch_mapped_by_program");
    // An exact floating-point comparison: the expected value and the build's value must round to
    // the same double, as two copies of the literal 0.000244 do.
    check(got.touch_factor == want.touch_factor, "touch_factor");
    check(got.touch_x_shift == want.touch_x_shift, "touch_x_shift");
    check(got.touch_reply_clock == want.touch_reply_clock, "touch_reply_clock");
    check(got.signed_point == want.signed_point, "signed_point");
    return names;
}

} // namespace program_displays
