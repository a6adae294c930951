// One display build's driver against the display and touch controller
// models: start-up, rectangles, clear, points, text, read-back, touch sampling
// and conversion, and bus speed. This source is compiled once per listed
// program with a display of its own (ZOLKA_TEST_BUILD names it). Each table
// below is keyed by values of the build's lcd::Build, and a test that only
// some builds have exists only in those; a build whose values a table does
// not hold fails by name rather than taking another build's expectations.
// What each program's build must be is program_displays.h, checked first.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "../build_test.h"
#include "bsp_build.h"
#include "lcd_harness.h"
#include "program_displays.h"

using namespace lcd_test;
using lcd::ClearRule;
using lcd::PointCheck;
using lcd::PointWrite;
using lcd::RectangleRule;
using lcd::TouchConversion;

namespace {

constexpr lcd::Build kBuild = lcd_settings::kBuild;
constexpr uint32_t kW = sim::DisplayController::kWidth;
constexpr uint32_t kH = sim::DisplayController::kHeight;
constexpr uint16_t kPaper = 0x0841;   // a background no case draws with
constexpr uint16_t kInk = 0xF81F;

// The row of a table whose key the build's values match. A build that none
// matches fails here, by its name and the table's, and gets no cases.
template <typename Row, size_t N, typename Matches>
const Row* row_for(const Row (&rows)[N], Matches matches, const char* table)
{
    for (const Row& row : rows) {
        if (matches(row)) return &row;
    }
    ADD_FAILURE() << "build '" << kBuildName << "': its lcd::Build values have no row in the table of " << table
                  << " (tests/lcd/lcd_driver_test.cpp); write down what the driver must do with them";
    return nullptr;
}

// ---- Screen comparison ----------------------------------------------------------------

using Screen = std::vector<uint16_t>;

Screen capture()
{
    Screen s(kW * kH);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) s[y * kW + x] = display().gram(x, y);
    return s;
}

Screen blank(uint16_t colour) { return Screen(kW * kH, colour); }

// The first `sent` pixels of a window, filled x first, where they land on the panel.
void fill_window(Screen& s, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint32_t sent, uint16_t colour)
{
    uint32_t n = 0;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x, ++n) {
            if (n >= sent) return;
            if (x >= 0 && y >= 0 && x < int32_t(kW) && y < int32_t(kH)) s[y * kW + x] = colour;
        }
    }
}

// Where two screens differ, as text for the failure message ("" when equal).
std::string difference(const Screen& got, const Screen& want)
{
    uint32_t count = 0;
    std::string first;
    for (uint32_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        if (count++ == 0) {
            first = "first at (" + std::to_string(i % kW) + ", " + std::to_string(i / kW) + "): got " +
                    std::to_string(got[i]) + ", want " + std::to_string(want[i]);
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ, " + first;
}

// ---- Tables, by the build's values ----------------------------------------------------

struct RectangleCase {
    int16_t x0, x1, y0, y1;   // the call's arguments
    int32_t wx0, wx1, wy0, wy1; // the window the pixels go into (inclusive)
    uint32_t sent;              // pixels sent; 0 when refused
};

struct RectangleRow {
    RectangleRule rule;
    std::vector<RectangleCase> cases;
};

const RectangleRow kRectangleRows[] = {
    {RectangleRule::Inclusive,
     {{10, 10, 20, 20, 10, 10, 20, 20, 1},
      {0, 319, 0, 239, 0, 319, 0, 239, 76800},
      {10, 20, 30, 40, 10, 20, 30, 40, 121},
      {5, 4, 0, 10, 0, 0, 0, 0, 0},
      {0, 5, 3, 2, 0, 0, 0, 0, 0}}},
    {RectangleRule::ExclusiveOnPanel,
     {{10, 20, 30, 40, 10, 19, 30, 39, 100},
      {0, 320, 0, 240, 0, 319, 0, 239, 76800},
      {300, 320, 230, 240, 300, 319, 230, 239, 200},
      {-1, 5, 0, 5, 0, 0, 0, 0, 0},
      {0, 5, -1, 5, 0, 0, 0, 0, 0},
      {0, 321, 0, 5, 0, 0, 0, 0, 0},
      {0, 5, 0, 241, 0, 0, 0, 0, 0}}},
    {RectangleRule::InclusiveOnPanel,
     {{10, 20, 30, 40, 10, 20, 30, 40, 121},
      {0, 320, 0, 240, 0, 320, 0, 240, 321 * 241},
      {-1, 5, 0, 5, 0, 0, 0, 0, 0},
      {0, 321, 0, 5, 0, 0, 0, 0, 0},
      {0, 5, 0, 241, 0, 0, 0, 0, 0}}},
    {RectangleRule::InclusiveStartOnPanel,
     {{10, 10, 20, 20, 10, 10, 20, 20, 1},
      {310, 330, 0, 5, 310, 330, 0, 5, 21 * 6},
      {320, 325, 0, 5, 0, 0, 0, 0, 0},
      {0, 5, 240, 245, 0, 0, 0, 0, 0},
      {0, 319, 0, 239, 0, 319, 0, 239, 76800}}},
    {RectangleRule::InclusiveShortCount,
     {{0, 10, 5, 9, 0, 10, 5, 9, 50},
      {5, 10, 0, 4, 5, 10, 0, 4, 24},
      {0, 4, 0, 4, 0, 4, 0, 4, 16},
      {10, 20, 30, 40, 10, 20, 30, 40, 121},
      {3, 3, 0, 9, 0, 0, 0, 0, 0},
      {-1, 5, 1, 5, 0, 0, 0, 0, 0},
      {1, 321, 1, 5, 0, 0, 0, 0, 0},
      {1, 5, 1, 241, 0, 0, 0, 0, 0}}},
    {RectangleRule::ExclusiveAllOnPanel,
     {{10, 20, 30, 40, 10, 19, 30, 39, 100},
      {0, 320, 0, 240, 0, 319, 0, 239, 76800},
      {-1, 5, 0, 5, 0, 0, 0, 0, 0},
      {0, 5, -1, 5, 0, 0, 0, 0, 0},
      {0, 321, 0, 5, 0, 0, 0, 0, 0},
      {0, 5, 0, 241, 0, 0, 0, 0, 0}}},
    {RectangleRule::ExclusiveClamped,
     {{10, 20, 30, 40, 10, 19, 30, 39, 100},
      {0, 400, 0, 300, 0, 319, 0, 239, 76800},
      {-20, 5, -20, 5, 0, 4, 0, 4, 25},
      {330, 400, 0, 5, 0, 0, 0, 0, 0},
      {10, 10, 0, 5, 0, 0, 0, 0, 0}}},
    {RectangleRule::ExclusiveEndsOnPanel,
     {{10, 20, 30, 40, 10, 19, 30, 39, 100},
      {0, 320, 0, 240, 0, 319, 0, 239, 76800},
      {0, 321, 0, 5, 0, 0, 0, 0, 0},
      {321, 321, 0, 5, 0, 0, 0, 0, 0},
      {0, 5, 0, 241, 0, 0, 0, 0, 0}}},
    // Never refused: the cursor is set before the window.
    {RectangleRule::InclusiveCursorFirst,
     {{10, 20, 30, 40, 10, 20, 30, 40, 121},
      {310, 330, 230, 245, 310, 330, 230, 245, 21 * 16},
      {0, 319, 0, 239, 0, 319, 0, 239, 76800},
      {5, 4, 0, 10, 0, 0, 0, 0, 0}}},
};

// What a full-screen LCD_Clear sends, by how the build clears (a clear
// through its own LCD_DrawRectangle takes that rule's ends).
struct ClearRow {
    ClearRule clear;
    int16_t x_end, y_end;               // of a clear through LCD_DrawRectangle
    std::optional<RectangleRule> rule;  // the rectangle rule a clear through it relies on
    uint32_t pixels;
};

const ClearRow kClearRows[] = {
    {ClearRule::FullScreenBurst, 319, 239, std::nullopt, 76800},
    {ClearRule::Rectangle, 320, 240, RectangleRule::InclusiveOnPanel, 321 * 241},
    {ClearRule::Rectangle, 319, 239, RectangleRule::InclusiveStartOnPanel, 76800},
    {ClearRule::Rectangle, 319, 239, RectangleRule::InclusiveCursorFirst, 76800},
};

uint32_t clear_pixels()
{
    const ClearRow* row = row_for(
        kClearRows,
        [](const ClearRow& r) {
            if (r.clear != kBuild.clear) return false;
            if (r.clear == ClearRule::FullScreenBurst) return true;
            return r.x_end == kBuild.clear_x_end && r.y_end == kBuild.clear_y_end && r.rule == kBuild.rectangle;
        },
        "clears");
    return row != nullptr ? row->pixels : 0;
}

struct PointCase {
    uint16_t x, y;
    std::optional<std::pair<uint32_t, uint32_t>> lands;   // where the pixel shows, if on the panel
    uint32_t clipped;                                       // pixels sent off the panel
};

using P = std::pair<uint32_t, uint32_t>;

// Points past the panel's edges, by the build's check.
struct PointRow {
    PointCheck check;
    std::vector<PointCase> cases;
};

const PointRow kPointRows[] = {
    // No check: the panel drops them.
    {PointCheck::None, {{320, 5, std::nullopt, 1}, {5, 240, std::nullopt, 1}}},
    {PointCheck::SkipFromPanelEdge, {{320, 5, std::nullopt, 0}, {5, 240, std::nullopt, 0}}},
    {PointCheck::SkipPastPanelEdge,
     {{320, 5, std::nullopt, 1}, {5, 240, std::nullopt, 1}, {321, 5, std::nullopt, 0}, {5, 241, std::nullopt, 0}}},
    // Clamped to 319 on both axes.
    {PointCheck::ClampTo319, {{400, 10, P{319, 10}, 0}, {10, 300, std::nullopt, 1}, {10, 250, std::nullopt, 1}}},
};

// The read frame of the routine LCD_ReadPixelColor uses.
constexpr lcd::ReadFrame read_frame()
{
    return kBuild.read_pixel_with == lcd::ReadRoutine::ReadDataNew ? kBuild.read_data_new
           : kBuild.read_pixel_with == lcd::ReadRoutine::ReadData2 ? kBuild.read_data_2
                                                                   : kBuild.read_data;
}

std::vector<PointCase> point_cases()
{
    std::vector<PointCase> cases = {{10, 20, P{10, 20}, 0}, {319, 239, P{319, 239}, 0}, {0, 0, P{0, 0}, 0}};
    if (const PointRow* row = row_for(kPointRows, [](const PointRow& r) { return r.check == kBuild.point_check; },
                                      "point checks")) {
        cases.insert(cases.end(), row->cases.begin(), row->cases.end());
    }
    if (kBuild.point_write == PointWrite::TextWindow) {
        // The text window ends at x 316 and y 234; the cursor still goes where asked.
        cases.push_back({300, 10, P{300, 10}, 0});
        cases.push_back({318, 236, P{318, 236}, 0});
    }
    return cases;
}

struct TouchCase {
    uint16_t raw_x, raw_y;
    uint16_t want_x, want_y;
};

// What the touch routine returns, by its conversion and the parameters that
// conversion reads.
struct TouchRow {
    TouchConversion conversion;
    lcd::TouchAxis x, y;        // scaled and linear conversions
    double factor;              // ScaledByFactor
    int32_t x_shift;            // ScaledByFactor
    std::vector<TouchCase> cases;
};

constexpr lcd::TouchAxis kUnread{0, 4096};

const TouchRow kTouchRows[] = {
    {TouchConversion::RawAverageOf16, kUnread, kUnread, 0, 0,
     {{0, 0, 0, 0}, {4095, 4095, 4095, 4095}, {1234, 2345, 1234, 2345}}},
    {TouchConversion::ScaledBandCorrected, kUnread, kUnread, 0, 0,
     {{2048, 2048, 160, 120},           // no band
      {3300, 3600, 257 + 10, 210 + 15}, // top bands
      {2900, 3100, 226 + 5, 181 + 10},
      {1800, 1000, 140 - 5, 58 - 12},
      {1500, 1200, 117 - 10, 70 - 5},
      {1000, 100, 78 - 12, uint16_t(5 - 15)},   // a low y band goes below 0 and wraps
      {700, 2048, 54 - 23, 120}}},
    {TouchConversion::ScaledInOneSelect, {0, 4095}, {0, 4095}, 0, 0,
     {{4095, 4095, 320, 240}, {2048, 2048, 160, 120}, {1000, 1000, 78, 58}}},
    {TouchConversion::LinearSlowedClock, {112000, 3711}, {52800, 3715}, 0, 0,
     {{400, 400, 4, 11}, {4095, 4095, 322, 250}, {2000, 2000, 142, 114}}},
    {TouchConversion::ScaledByFactor, kUnread, kUnread, 0.000244, -15,
     {{2048, 2048, 144, 119}, {4095, 4095, 304, 239}, {500, 500, 24, 29}}},
    {TouchConversion::ScaledAtTouchClock, kUnread, kUnread, 0, 0,
     {{2048, 2048, 160, 120}, {4095, 4095, 319, 239}, {13, 18, 1, 1}}},
    {TouchConversion::LinearPenOff, {143360, 3437}, {71040, 3480}, 0, 0,
     {{2048, 2048, 148, 120}, {4095, 4095, 339, 262}, {1000, 1000, 51, 48}}},
    {TouchConversion::RawSingleQuiet, kUnread, kUnread, 0, 0, {{1234, 2345, 1234, 2345}, {0, 4095, 0, 4095}}},
    // One raw sample, second reply byte divided by 16.
    {TouchConversion::RawSingleFine, kUnread, kUnread, 0, 0,
     {{1234, 2345, 1225, 2340}, {4095, 4095, 4079, 4079}, {31, 32, 15, 32}}},
};

std::vector<TouchCase> touch_cases()
{
    const TouchRow* row = row_for(
        kTouchRows,
        [](const TouchRow& r) {
            if (r.conversion != kBuild.touch) return false;
            switch (r.conversion) {
            case TouchConversion::ScaledInOneSelect:
            case TouchConversion::LinearSlowedClock:
            case TouchConversion::LinearPenOff:
                return r.x.offset == kBuild.touch_x.offset && r.x.divisor == kBuild.touch_x.divisor &&
                       r.y.offset == kBuild.touch_y.offset && r.y.divisor == kBuild.touch_y.divisor;
            case TouchConversion::ScaledByFactor:
                return r.factor == kBuild.touch_factor && r.x_shift == kBuild.touch_x_shift;
            default: return true;   // the others read no parameters
            }
        },
        "touch conversions");
    return row != nullptr ? row->cases : std::vector<TouchCase>{};
}

// The conversions whose touch routine returns screen pixels.
constexpr bool kTouchGivesPixels = kBuild.touch != TouchConversion::RawAverageOf16 &&
                                   kBuild.touch != TouchConversion::RawSingleFine &&
                                   kBuild.touch != TouchConversion::RawSingleQuiet;

// ---- Firmware jobs' results -------------------------------------------------------------------

std::vector<std::string> failures;
std::vector<uint16_t> read_back;
uint64_t clear_bytes = 0;
uint64_t clear_ns = 0;
uint32_t bit_rate_after_init = 0;
uint32_t bit_rate_after_touch = 0;
uint32_t touch_frame_bit_rate = 0;

} // namespace

// ---- The build itself ----------------------------------------------------------------------

TEST(LcdDriver, SettingsAreTheProgramsOwn)
{
    const program_displays::Program* program = program_displays::find(kBuildName);
    ASSERT_NE(program, nullptr) << "build '" << kBuildName
                                << "' has no row in tests/lcd/program_displays.h: write down what its display "
                                   "build must be";
    EXPECT_EQ(program_displays::differences(kBuild, program->display), std::vector<std::string>{})
        << "fields of " << kBuildName << "'s lcd_settings.h that differ from program_displays.h";
}

// ---- Start-up ----------------------------------------------------------------------------

TEST(LcdDriver, InitLeavesTheSwitchedOnPanelInItsStartUpColourAtItsBusSpeed)
{
    run([] { bit_rate_after_init = bus().bit_rate_hz(); });
    EXPECT_TRUE(display().showing());
    EXPECT_EQ(display().reg(0x07), 0x0133);
    EXPECT_EQ(display().reg(0x03), 0x1038);
    EXPECT_EQ(difference(capture(), blank(kBuild.start_up_clear_colour)), "");
    EXPECT_EQ(bit_rate_after_init, kBuild.bus_clock_hz);
    // The start-up clear sends what the build's clear sends; what lies past the panel is clipped.
    const uint32_t pixels = clear_pixels();
    EXPECT_EQ(display().pixels_clipped(), pixels > kW * kH ? pixels - kW * kH : 0u);
}

TEST(LcdDriver, EveryPixelReadsBackAsTheStartUpColourAfterInit)
{
    // A grid of pixels over the whole panel, through the build's read routine.
    run([] {
        for (uint16_t y = 0; y < kH; y += 7)
            for (uint16_t x = 0; x < kW; x += 11) read_back.push_back(LCD_ReadPixelColor(x, y));
    });
    const uint16_t c = kBuild.start_up_clear_colour;
    // Six dummy bytes read the low byte of the pixel and the high byte of the next.
    const uint16_t want = read_frame().dummies == 6 ? static_cast<uint16_t>((c << 8) | (c >> 8)) : c;
    for (uint16_t v : read_back) ASSERT_EQ(v, want);
}

// ---- Rectangles, clear, points ----------------------------------------------------------------

TEST(LcdDriver, RectanglesFillExactlyTheBuildsPixels)
{
    static const RectangleRow* row =
        row_for(kRectangleRows, [](const RectangleRow& r) { return r.rule == kBuild.rectangle; }, "rectangle rules");
    static const std::vector<RectangleCase> cases = row != nullptr ? row->cases : std::vector<RectangleCase>{};
    ASSERT_NE(row, nullptr);
    run([] {
        for (const RectangleCase& c : cases) {
            display().fill_gram(kPaper);
            LCD_DrawRectangle(c.x0, c.x1, c.y0, c.y1, kInk);
            Screen want = blank(kPaper);
            fill_window(want, c.wx0, c.wx1, c.wy0, c.wy1, c.sent, kInk);
            const std::string diff = difference(capture(), want);
            if (!diff.empty()) {
                failures.push_back("DrawRectangle(" + std::to_string(c.x0) + ", " + std::to_string(c.x1) + ", " +
                                   std::to_string(c.y0) + ", " + std::to_string(c.y1) + "): " + diff);
            }
        }
    });
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

BUILD_TEST(lcd_settings::kBuild.rectangle == lcd::RectangleRule::InclusiveOnPanel, LcdDriver,
           TheFullScreenWindowIsSetAgainAfterARectangle)
{
    run([] { LCD_DrawRectangle(10, 20, 30, 40, kInk); });
    EXPECT_EQ(display().reg(0x50), 0);
    EXPECT_EQ(display().reg(0x51), 0xEF);
    EXPECT_EQ(display().reg(0x52), 0);
    EXPECT_EQ(display().reg(0x53), 0x13F);
}

TEST(LcdDriver, ClearFillsTheWholePanelInOneBurst)
{
    run([] {
        display().fill_gram(kPaper);
        const uint64_t bytes_before = bus().bytes_to(0);
        const uint64_t ns_before = sim::cpu_now_ns();
        LCD_Clear(kInk);
        clear_bytes = bus().bytes_to(0) - bytes_before;
        clear_ns = sim::cpu_now_ns() - ns_before;
    });
    EXPECT_EQ(difference(capture(), blank(kInk)), "");
    // Two bytes a pixel and a few dozen bytes of window, cursor and start bytes.
    const uint64_t pixels = clear_pixels();
    ASSERT_NE(pixels, 0u);
    EXPECT_GE(clear_bytes, 2 * pixels);
    EXPECT_LE(clear_bytes, 2 * pixels + 64);
    // The bytes take their time at the bus's bit rate.
    const double byte_ns = 8e9 / bus().bit_rate_hz();
    EXPECT_GE(double(clear_ns), 0.99 * byte_ns * double(clear_bytes));
}

TEST(LcdDriver, PointsLandWhereTheBuildPutsThem)
{
    static const std::vector<PointCase> cases = point_cases();
    run([] {
        for (const PointCase& c : cases) {
            display().fill_gram(kPaper);
            const uint64_t clipped_before = display().pixels_clipped();
            LCD_SetPoint(c.x, c.y, kInk);
            Screen want = blank(kPaper);
            if (c.lands) want[c.lands->second * kW + c.lands->first] = kInk;
            std::string diff = difference(capture(), want);
            const uint64_t clipped = display().pixels_clipped() - clipped_before;
            if (clipped != c.clipped) diff += " clipped " + std::to_string(clipped);
            if (!diff.empty()) {
                failures.push_back("SetPoint(" + std::to_string(c.x) + ", " + std::to_string(c.y) + "): " + diff);
            }
        }
    });
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

// ---- Text -------------------------------------------------------------------------------------

namespace {

void draw_glyph(Screen& s, uint32_t x, uint32_t y, char c, uint16_t colour)
{
    uint8_t glyph[16];
    GetASCIICode(glyph, static_cast<uint8_t>(c));
    for (uint32_t row = 0; row < 16; ++row)
        for (uint32_t col = 0; col < 8; ++col)
            if ((glyph[row] & (0x80u >> col)) && x + col < kW && y + row < kH) s[(y + row) * kW + x + col] = colour;
}

struct TextCase {
    uint16_t x, y;
    const char* text;
    std::vector<std::pair<uint16_t, uint16_t>> origins;   // where each character starts
};

// By the text window and the limits of the advance and the line wrap.
struct TextRow {
    uint16_t window_x_end, window_y_end, advance_below_x, wrap_below_y;
    std::vector<TextCase> cases;
};

const TextRow kTextRows[] = {
    {0x13F, 0xEF, 312, 304,
     {{16, 40, "Paddle 42", {{16, 40}, {24, 40}, {32, 40}, {40, 40}, {48, 40}, {56, 40}, {64, 40}, {72, 40}, {80, 40}}},
      {304, 0, "ABC", {{304, 0}, {312, 0}, {0, 16}}},
      {301, 0, "ABC", {{301, 0}, {309, 0}, {317, 0}}},
      {312, 304, "AB", {{312, 304}, {0, 0}}},
      {100, 100, "", {}}}},
    {316, 234, 309, 301,
     {{16, 40, "Rally 42", {{16, 40}, {24, 40}, {32, 40}, {40, 40}, {48, 40}, {56, 40}, {64, 40}, {72, 40}}},
      {301, 0, "ABC", {{301, 0}, {309, 0}, {0, 16}}},
      {309, 301, "AB", {{309, 301}, {0, 0}}}}},
};

std::vector<TextCase> text_cases()
{
    const TextRow* row = row_for(
        kTextRows,
        [](const TextRow& r) {
            return r.window_x_end == kBuild.text_window_x_end && r.window_y_end == kBuild.text_window_y_end &&
                   r.advance_below_x == kBuild.text_advance_below_x && r.wrap_below_y == kBuild.text_wrap_below_y;
        },
        "text windows and wraps");
    return row != nullptr ? row->cases : std::vector<TextCase>{};
}

} // namespace

TEST(LcdDriver, TextDrawsGlyphStrokesOnlyAndWrapsAtTheBuildsLimits)
{
    static const std::vector<TextCase> cases = text_cases();
    run([] {
        for (const TextCase& c : cases) {
            display().fill_gram(kPaper);
            LCD_DrawRectangle(20, 40, 40, 60, 0x07E0);   // text over a rectangle keeps it between strokes
            const Screen under = capture();
            LCD_Text(c.x, c.y, reinterpret_cast<const uint8_t*>(c.text), kInk);
            Screen want = under;
            for (size_t i = 0; i < c.origins.size(); ++i) draw_glyph(want, c.origins[i].first, c.origins[i].second, c.text[i], kInk);
            const std::string diff = difference(capture(), want);
            if (!diff.empty()) failures.push_back(std::string("Text '") + c.text + "': " + diff);
        }
    });
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

// ---- Read-back --------------------------------------------------------------------------------

TEST(LcdDriver, ReadBackReturnsWhatWasDrawn)
{
    run([] {
        LCD_DrawRectangle(10, 30, 10, 30, 0x001F);
        LCD_SetPoint(12, 14, 0xFFFF);
        LCD_SetPoint(13, 14, 0xF800);
        read_back.push_back(LCD_ReadPixelColor(12, 14));
        read_back.push_back(LCD_ReadPixelColor(20, 20));
        read_back.push_back(LCD_ReadPixelColor(200, 200));
        display().set_gram(300, 100, 0x1234);
        display().set_gram(301, 100, 0xABCD);
        read_back.push_back(LCD_ReadPixelColor(300, 100));
    });
    if (read_frame().dummies == 6) {
        // Six dummy bytes: the controller's pixel starts after five, so the
        // reply is the pixel's low byte and the next pixel's high byte.
        EXPECT_EQ(read_back, (std::vector<uint16_t>{0xFFF8, 0x1F00, 0x0000, 0x34AB}));
    } else {
        ASSERT_EQ(read_frame().dummies, 5) << "a read frame whose dummy bytes no case here describes";
        EXPECT_EQ(read_back, (std::vector<uint16_t>{0xFFFF, 0x001F, kBuild.start_up_clear_colour, 0x1234}));
    }
}

// ---- Touch ------------------------------------------------------------------------------------

namespace {
std::vector<std::pair<uint16_t, uint16_t>> touch_results;

// What the application's touch call returns for this build: a build whose
// TP_ReadXY is empty is read through TP_ReadX and TP_ReadY.
std::pair<uint16_t, uint16_t> read_touch()
{
    if (kBuild.touch == TouchConversion::LinearPenOff) return {TP_ReadX(), TP_ReadY()};
    const Point p = TP_ReadXY();
    return {static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y)};
}
} // namespace

TEST(LcdDriver, TouchConvertsRawValuesAsTheBuildDoes)
{
    static const std::vector<TouchCase> cases = touch_cases();
    run([] {
        for (const TouchCase& c : cases) {
            touch().touch_raw(c.raw_x, c.raw_y);
            touch_results.push_back(read_touch());
        }
        bit_rate_after_touch = bus().bit_rate_hz();
        touch_frame_bit_rate = bus().last_bit_rate_to(1);
    });
    ASSERT_EQ(touch_results.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(touch_results[i], std::make_pair(cases[i].want_x, cases[i].want_y))
            << "raw " << cases[i].raw_x << ", " << cases[i].raw_y;
    }
    // Touch frames run at the build's touch bus clock, and the bus returns to
    // the display's clock afterwards.
    EXPECT_EQ(bit_rate_after_touch, kBuild.bus_clock_hz);
    EXPECT_EQ(touch_frame_bit_rate, kBuild.touch_bus_clock_hz);
}

BUILD_TEST(kBuild.touch == TouchConversion::RawAverageOf16, LcdDriver,
           ReferenceTouchAveragesSixteenAlternatingSamplesAndMasksTwelveBits)
{
    static uint64_t conversions = 0;
    static Point average{}, masked{};
    static uint16_t single = 0;
    run([] {
        // x: 0..15 sums to 120 (average 7.5); y: fifteen 4095 and one 0 (3839.06).
        std::vector<uint16_t> xs, ys(15, 4095);
        for (uint16_t i = 0; i < 16; ++i) xs.push_back(i);
        ys.push_back(0);
        touch().touch_raw_sequence(xs, ys);
        const uint64_t before = touch().conversions();
        average = TP_ReadXY();
        conversions = touch().conversions() - before;
        touch().touch_reply_bytes(0xFF, 0xFF);
        masked = TP_ReadXY();
        single = TP_Read(0x90);
        touch().lift();
    });
    EXPECT_EQ(conversions, 32u);
    EXPECT_EQ(average.x, 7);
    EXPECT_EQ(average.y, 3839);
    EXPECT_EQ(single, 0x0FFF);
    EXPECT_EQ(masked.x, 0x0FFF);
}

TEST(LcdDriver, PenLineIsHighWithThePenUpAndLowWhileTouched)
{
    static std::vector<uint8_t> levels;
    run([] {
        levels.push_back(GPIO_getInputPinValue(GPIO_PORT_P4, GPIO_PIN0));
        touch().touch(100, 100);
        levels.push_back(GPIO_getInputPinValue(GPIO_PORT_P4, GPIO_PIN0));
        touch().lift();
        levels.push_back(GPIO_getInputPinValue(GPIO_PORT_P4, GPIO_PIN0));
        // With the pen up no current flows: both axes read 0.
        levels.push_back(static_cast<uint8_t>(TP_Read(0x90) | TP_Read(0xD0)));
    });
    EXPECT_EQ(levels, (std::vector<uint8_t>{1, 0, 1, 0}));
}

// The builds whose touch routine returns pixels: touching a pixel of the
// build's own panel reads that pixel back.
BUILD_TEST(kTouchGivesPixels, LcdDriver, TouchingAPixelOfTheBuildsPanelReadsThatPixel)
{
    using P = std::pair<uint16_t, uint16_t>;
    // The conversion by a factor tops out at x 304.
    constexpr uint16_t kRight = kBuild.touch == TouchConversion::ScaledByFactor ? 300 : 319;
    static const std::vector<P> places{{5, 5}, {160, 120}, {300, 200}, {kRight, 239}};
    run([] {
        touch().set_calibration(sim::panel_inverting(lcd_settings::kBuild));
        for (const P& p : places) {
            touch().touch(p.first, p.second);
            touch_results.push_back(read_touch());
        }
        touch().lift();
    });
    EXPECT_EQ(touch_results, places);
}

// A pen far off the panel, however far, reads as one just past its edge.
BUILD_TEST(kTouchGivesPixels, LcdDriver, APenFarOffThePanelReadsAsJustPastItsEdge)
{
    run([] {
        touch().set_calibration(sim::panel_inverting(lcd_settings::kBuild));
        for (const double far : {1e300, -1e300}) {
            touch().touch(far, far);
            touch_results.push_back(read_touch());
            const double just_past = far > 0 ? 1000 : -1000;
            touch().touch(just_past, just_past);
            touch_results.push_back(read_touch());
        }
        touch().lift();
    });
    ASSERT_EQ(touch_results.size(), 4u);
    EXPECT_EQ(touch_results[0], touch_results[1]);
    EXPECT_EQ(touch_results[2], touch_results[3]);
}

// The bring-ups that start the display: after BSP_InitBoard the panel is on
// and black, with the pen line as the build arms it.
constexpr bool kBringUpWithPen = bsp::kBuild.bring_up == bsp::BringUp::LedsThenDisplay ||
                                 bsp::kBuild.bring_up == bsp::BringUp::LedsFirstDisplayWithPen;
constexpr bool kBringUpStartsDisplay =
    kBringUpWithPen || bsp::kBuild.bring_up == bsp::BringUp::LedsFirstDisplayWithoutPen;

BUILD_TEST(kBringUpStartsDisplay, LcdDriver, BringUpStartsTheDisplay)
{
    static uint8_t pen_interrupt = 0, pen_pull_up = 0;
    static bool port4_line = false;
    sim::power_on([] {
        SystemInit();
        BSP_InitBoard();
        pen_interrupt = static_cast<uint8_t>(P4IE & TP_PEN_PIN);
        pen_pull_up = static_cast<uint8_t>(P4REN & P4OUT & TP_PEN_PIN);
        port4_line = sim::cpu_irq_enabled(PORT4_IRQn);
    });
    while (!sim::main_returned()) sim::run_for_ms(100);
    EXPECT_TRUE(display().showing());
    EXPECT_EQ(difference(capture(), blank(0x0000)), "");
    // Started with the pen, the pin is pulled up and its interrupt armed; the
    // port-4 line is enabled only by a driver whose pen line turns it on.
    EXPECT_EQ(pen_interrupt != 0, kBringUpWithPen);
    EXPECT_EQ(pen_pull_up != 0, kBringUpWithPen);
    EXPECT_EQ(port4_line, kBringUpWithPen && lcd_settings::kBuild.pen_line == lcd::PenLine::PullUpInterruptOn);
}
