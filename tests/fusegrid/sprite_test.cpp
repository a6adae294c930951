// The sprite routine of Fusegrid's display driver extension: a window of
// pixels made from byte pairs, high byte first; nothing reaching off the panel.
#include "../kernel/kernel_harness.h"
#include "LCD.h"
#include "board.h"
#include "board_models.h"
#include "fusegrid.h"

#include <gtest/gtest.h>

namespace {

volatile bool drawn = false;

TEST(Sprite, DrawsItsWindowFromBytePairsAndNothingOffThePanel)
{
    kernel_test::boot_without_launch([] {
        LCD_Init(false);
        LCD_Clear(0x0000);
        // Two by two pixels at (10, 20): 0xF800, 0x07E0 / 0x001F, 0xFFFF.
        static const uint16_t kSprite[] = {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0xFF, 0xFF};
        LCD_drawSprite(10, 12, 20, 22, kSprite);
        // Reaches one column past the panel: not drawn.
        static uint16_t kWhite[2 * 11 * 1];
        for (uint16_t& b : kWhite) b = 0xFF;
        LCD_drawSprite(310, 321, 0, 1, kWhite);
        drawn = true;
    });
    for (int ms = 0; ms < 3000 && !drawn; ++ms) sim::run_for_ms(1);
    ASSERT_TRUE(drawn);
    const auto& display = sim::board().display;
    EXPECT_EQ(display.pixel(10, 20), 0xF800);
    EXPECT_EQ(display.pixel(11, 20), 0x07E0);
    EXPECT_EQ(display.pixel(10, 21), 0x001F);
    EXPECT_EQ(display.pixel(11, 21), 0xFFFF);
    EXPECT_EQ(display.pixel(12, 20), 0x0000);
    EXPECT_EQ(display.pixel(10, 22), 0x0000);
    EXPECT_EQ(display.pixel(315, 0), 0x0000);
}

} // namespace
