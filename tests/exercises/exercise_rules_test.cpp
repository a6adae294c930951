// The exercise programs' bars, roots and report lines, as tables.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "heatlog_rules.h"
#include "heatqueue_rules.h"
#include "tribeat_rules.h"

namespace {

// One reading for a bar function and the mask it should give; std::nullopt means the function is
// expected to return no value for that reading.
struct MaskCase {
    int32_t reading;
    std::optional<uint16_t> mask;
};

// When written is false, red and blue are never compared, so those cases fill them with 0.
struct BarCase {
    int32_t fahrenheit;
    bool written;
    uint16_t red;
    uint16_t blue;
};

// ASSERT rather than EXPECT is needed on presence because the next lines dereference got. A
// presence mismatch therefore returns from this helper and leaves the remaining cases of that
// table unchecked. The SCOPED_TRACE names the program and temperature in any failure.
void expect_bars(const char* name, std::optional<exercise::TwoColourBar> (*bar)(int32_t),
                 std::initializer_list<BarCase> cases)
{
    for (const BarCase& c : cases) {
        SCOPED_TRACE(std::string(name) + " at " + std::to_string(c.fahrenheit) + " degF");
        const auto got = bar(c.fahrenheit);
        ASSERT_EQ(got.has_value(), c.written);
        if (!c.written) continue;
        EXPECT_EQ(got->first, c.red);
        EXPECT_EQ(got->second, c.blue);
    }
}

// The whole optional is compared in one EXPECT_EQ, so a missing value, an unexpected value and a
// wrong mask all fail the same way.
void expect_masks(const char* name, std::optional<uint16_t> (*bar)(int32_t), std::initializer_list<MaskCase> cases)
{
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(std::string(name) + " at " + std::to_string(c.reading));
        EXPECT_EQ(bar(c.reading), c.mask);
    }
}

TEST(Heatqueue, TemperatureBarByFahrenheit)
{
    // Both expected values equal twice the input plus 32: 2*21 + 32 = 74 and 2*(-20) + 32 = -8.
    EXPECT_EQ(heatqueue::fahrenheit_of(21), 74);
    EXPECT_EQ(heatqueue::fahrenheit_of(-20), -8);
    // In every written case red and blue share no bit and together fill 0x00FF. From 85 up the bar
    // is all red; each lower band moves the top red bit to blue (84 gives 0x7F/0x80), down to
    // 61..63, which are all blue. 60 and below give no bar.
    expect_bars("heatqueue", heatqueue::temperature_bar,
                {{200, true, 0x00FF, 0x0000}, {85, true, 0x00FF, 0x0000}, {84, true, 0x007F, 0x0080},
                 {79, true, 0x003F, 0x00C0}, {76, true, 0x001F, 0x00E0}, {74, true, 0x000F, 0x00F0},
                 {72, true, 0x0007, 0x00F8}, {67, true, 0x0003, 0x00FC}, {64, true, 0x0001, 0x00FE},
                 {63, true, 0x0000, 0x00FF}, {61, true, 0x0000, 0x00FF}, {60, false, 0, 0},
                 // Below freezing the temperature is negative: no bar, never the full red one.
                 {-8, false, 0, 0}, {INT32_MIN, false, 0, 0}});
}

TEST(Heatqueue, JoystickBarHasExclusiveBounds)
{
    // Negative readings fill bits 8..11 from bit 11 down (-1000 gives 0x0800, -7999 gives 0x0F00).
    // Positive readings fill bits 12..15 from bit 12 up. The edges -8000, -6000, -500, 500 and
    // 6000 themselves give nothing, so each band's bounds are exclusive. 0..499 is the empty mask,
    // not nullopt.
    expect_masks("heatqueue joystick", heatqueue::joystick_bar,
                 {{-8191, std::nullopt}, {-8000, std::nullopt}, {-7999, 0x0F00}, {-6000, std::nullopt},
                  {-5000, 0x0E00}, {-3000, 0x0C00}, {-1000, 0x0800}, {-500, std::nullopt}, {0, 0x0000},
                  {499, 0x0000}, {500, std::nullopt}, {1000, 0x1000}, {3000, 0x3000}, {5000, 0x7000},
                  {6000, std::nullopt}, {7000, 0xF000}, {8192, 0xF000}});
}

TEST(Heatqueue, SquareRootIsTheFloorForEveryRange)
{
    struct Case {
        uint64_t value;
        uint32_t root;
    };
    // 46341 squared is past 2^31: the reading where a signed root turned negative.
    for (const Case& c : {Case{0, 0}, {1, 1}, {2, 1}, {99, 9}, {100, 10}, {25000000, 5000}, {24999999, 4999},
                          {46341ull * 46341, 46341}, {65535ull * 65535, 65535}, {UINT32_MAX, 65535},
                          {UINT64_MAX, UINT32_MAX}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(heatqueue::squareroot(c.value), c.root);
    }
}

TEST(Heatqueue, ReportLine)
{
    char line[256];
    // 255 is passed as the size for a 256-byte buffer. The expected text includes the double space
    // before 74 and a CR LF after each part.
    heatqueue::format_report(line, 255, 74, -12);
    EXPECT_STREQ(line, "Temperature:  74 Degrees Fahrenheit \r\n Decayed Average: -12 \r\n");
}

TEST(Heatlog, FahrenheitFromTheSensorsHundredths)
{
    struct Case {
        int32_t hundredths;
        int32_t fahrenheit;
    };
    // Every case fits truncating integer steps: 2150 gives 21 whole degrees, 21*9/5 = 37, plus 32
    // = 69. -2150 gives -21, then -189/5 = -37, then -5; 99 gives 0, so 32.
    for (const Case& c : {Case{2150, 69}, {2500, 77}, {0, 32}, {99, 32}, {-2000, -4}, {-2150, -5}, {8500, 185}}) {
        SCOPED_TRACE(c.hundredths);
        EXPECT_EQ(heatlog::fahrenheit_from_hundredths(c.hundredths), c.fahrenheit);
    }
}

TEST(Heatlog, TemperatureBarCoversLedsEightToFifteenOnce)
{
    // This bar uses the high byte. 84 and above is all red; each band below moves one more red bit
    // from the bottom of the byte to blue, ending at 60 with all blue. 59 and below give no bar.
    expect_bars("heatlog", heatlog::temperature_bar,
                {{90, true, 0xFF00, 0x0000}, {84, true, 0xFF00, 0x0000}, {83, true, 0xFE00, 0x0100},
                 {78, true, 0xFC00, 0x0300}, {77, true, 0xF800, 0x0700}, {72, true, 0xF000, 0x0F00},
                 {69, true, 0xE000, 0x1F00}, {66, true, 0xC000, 0x3F00}, {63, true, 0x8000, 0x7F00},
                 {60, true, 0x0000, 0xFF00}, {59, false, 0, 0}, {-4, false, 0, 0}});
    // Every temperature from 60 to 99 must split 0xFF00 between the colours exactly once: no LED
    // both red and blue, none dark.
    for (int32_t f = 60; f < 100; ++f) {
        const auto bar = heatlog::temperature_bar(f);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->first & bar->second, 0);
        EXPECT_EQ(bar->first | bar->second, 0xFF00);
    }
}

TEST(Heatlog, JoystickBarFromTheReading)
{
    // Negative readings fill bits 4..7 from bit 4 up; positive readings fill bits 0..3 from bit 3
    // down. The edges -8000, -500 and 6000 give no mask.
    expect_masks("heatlog joystick", heatlog::joystick_bar,
                 {{-8000, std::nullopt}, {-7000, 0x00F0}, {-5000, 0x0070}, {-3000, 0x0030}, {-1000, 0x0010},
                  {-500, std::nullopt}, {0, 0x0000}, {1000, 0x0008}, {3000, 0x000C}, {5000, 0x000E},
                  {6000, std::nullopt}, {7000, 0x000F}});
}

TEST(Heatlog, RootEndsForEveryValue)
{
    struct Case {
        uint32_t value;
        uint32_t root;
    };
    // 4294836225 is 65535 squared, and UINT32_MAX must also give 65535, the floor.
    for (const Case& c : {Case{0, 0}, {1, 1}, {3, 1}, {99, 9}, {100, 10}, {25000000, 5000},
                          {4294836225u, 65535}, {UINT32_MAX, 65535}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(heatlog::calculateRMS(c.value), c.root);
    }
}

TEST(Heatlog, MeanOfSquaresDoesNotWrap)
{
    uint16_t readings[16];
    // A steady raw 16384: sixteen squares are exactly 2^32, which a 32-bit sum loses.
    for (uint16_t& v : readings) v = 16384;
    // Sixteen equal squares average to one square, 16384 * 16384, which is 2^28.
    EXPECT_EQ(heatlog::next_mean_of_squares(0, readings), 16384ull * 16384);
    EXPECT_GE(heatlog::calculateRMS(heatlog::rms_input(heatlog::next_mean_of_squares(0, readings))),
              heatlog::kDarkBelow);
    // The mean is carried into the next pass; full scale stays bright.
    for (uint16_t& v : readings) v = 65535;
    uint64_t mean = 0;
    // Each pass feeds the previous mean back in. After twenty passes of full-scale readings, the
    // root must be exactly 65535, the reading itself.
    for (int pass = 0; pass < 20; ++pass) mean = heatlog::next_mean_of_squares(mean, readings);
    EXPECT_EQ(heatlog::calculateRMS(heatlog::rms_input(mean)), 65535u);
    for (uint16_t& v : readings) v = 100;
    EXPECT_LT(heatlog::calculateRMS(heatlog::rms_input(heatlog::next_mean_of_squares(0, readings))),
              heatlog::kDarkBelow);
}

TEST(Heatlog, ReportLineEndsInLineFeedsOnly)
{
    char line[256];
    heatlog::format_report(line, 255, 69, 3500);
    EXPECT_STREQ(line, "Temperature (degrees Fahrenheit): 69\nDecayed Average: 3500\n\n");
    // Besides the exact text, no carriage return may appear anywhere in the line.
    EXPECT_EQ(std::strchr(line, '\r'), nullptr);
}

// These adapters give the tribeat bar functions the int32_t signature that expect_masks takes. The
// casts keep table values meaningful only within each parameter's range: -32768..32767 for the
// first two and 0..65535 for light.
std::optional<uint16_t> acceleration(int32_t v) { return tribeat::acceleration_bar(static_cast<int16_t>(v)); }
std::optional<uint16_t> rotation(int32_t v) { return tribeat::rotation_bar(static_cast<int16_t>(v)); }
std::optional<uint16_t> light(int32_t v) { return tribeat::light_bar(static_cast<uint16_t>(v)); }

TEST(Tribeat, AccelerationBarGrowsFromTheCentre)
{
    // Positive values fill bits 8 upward and negative values fill bits 7 downward, so the bar
    // grows outward from the middle. Zero and the edges 2000, 14000 and -14000 give no mask. Past
    // 14000 each half is full.
    expect_masks("acceleration", acceleration,
                 {{0, std::nullopt}, {1, 0x0100}, {-1, 0x0080}, {1999, 0x0100}, {2000, std::nullopt},
                  {3000, 0x0300}, {-3000, 0x00C0}, {5000, 0x0700}, {7000, 0x0F00}, {9000, 0x1F00},
                  {11000, 0x3F00}, {13000, 0x7F00}, {14000, std::nullopt}, {14001, 0xFF00}, {16000, 0xFF00},
                  {32767, 0xFF00}, {-7000, 0x00F0}, {-9000, 0x00F8}, {-11000, 0x00FC}, {-13000, 0x00FE},
                  {-14000, std::nullopt}, {-16000, 0x00FF}, {-32768, 0x00FF}});
}

TEST(Tribeat, RotationBarHasBandsOfAThousand)
{
    // The bands are 1000 wide: 500 lights one LED, 1000 is an edge with no mask, and 1500 lights
    // two. Beyond ±7000 the half is full.
    expect_masks("rotation", rotation,
                 {{0, std::nullopt}, {500, 0x0100}, {-500, 0x0080}, {1000, std::nullopt}, {1500, 0x0300},
                  {6500, 0x7F00}, {7000, std::nullopt}, {7001, 0xFF00}, {-7001, 0x00FF}, {-6500, 0x00FE}});
}

TEST(Tribeat, LightBarFillsFromLedFifteen)
{
    // Even a reading of 0 lights bit 15. Each band adds the next lower bit, and 3500 and 49000 are
    // edges with no mask. From 49001 all sixteen LEDs are lit.
    expect_masks("light", light,
                 {{0, 0x8000}, {3499, 0x8000}, {3500, std::nullopt}, {3501, 0xC000}, {8000, 0xE000},
                  {12000, 0xF000}, {15000, 0xF800}, {20000, 0xFC00}, {22000, 0xFE00}, {25000, 0xFF00},
                  {27000, 0xFF80}, {30000, 0xFFC0}, {33000, 0xFFE0}, {36000, 0xFFF0}, {40000, 0xFFF8},
                  {44000, 0xFFFC}, {47000, 0xFFFE}, {49000, std::nullopt}, {49001, 0xFFFF}, {65535, 0xFFFF}});
}

} // namespace
