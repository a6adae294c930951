// The display demonstration end to end: the program's own main on the
// simulated board draws the test picture; a touch on the panel draws a dot
// there and shows the touch's raw values.
#include <gtest/gtest.h>

#include "lcd_harness.h"
#include "screen_text.h"
#include "test_picture.h"

using namespace lcd_test;

TEST(LcdDemo, TouchDrawsADotWhereThePenIsAndShowsItsRawValues)
{
    sim::power_on(&Reset_Handler);
    sim::run_for_ms(8000);
    ASSERT_TRUE(sim::shows_text(display().picture(), AsciiLib, "Touch the screen to draw"));
    EXPECT_EQ(display().pixel(100, 60), kBlue);
    touch().touch(100, 60);
    sim::run_for_ms(100);
    touch().lift();
    sim::run_for_ms(100);
    // Raw values of the reference panel at (100, 60): 100.5 x 12.8 and 60.5 x 4096 / 240.
    EXPECT_TRUE(sim::shows_text(display().picture(), AsciiLib, "x 1286 y 1032"))
        << sim::describe_screen_text(sim::read_screen_text(display().picture(), AsciiLib));
    for (uint32_t y = 58; y <= 62; ++y)
        for (uint32_t x = 98; x <= 102; ++x) EXPECT_EQ(display().pixel(x, y), kOrange) << x << ", " << y;
    EXPECT_EQ(display().pixel(97, 60), kBlue);
    EXPECT_EQ(display().pixel(103, 60), kBlue);
}
