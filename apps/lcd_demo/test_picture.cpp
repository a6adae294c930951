#include "test_picture.h"

#include "LCD.h"

namespace {

constexpr uint16_t kBars[] = {kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kWhite, kGrey};
constexpr char kBarNames[] = "RGBYCMWK";

} // namespace

void DrawTestPicture(void)
{
    LCD_Clear(kBlack);
    // Title bar.
    LCD_DrawRectangle(0, 319, 0, 23, kNavy);
    LCD_Text(8, 4, "ZOLKA display test", kWhite);
    LCD_Text(232, 4, "320x240", kYellow);
    // Colour bars, 40 pixels wide, each named below in its own colour.
    for (int16_t i = 0; i < 8; ++i) {
        LCD_DrawRectangle(static_cast<int16_t>(i * 40), static_cast<int16_t>(i * 40 + 39), 28, 75, kBars[i]);
        const char name[2] = {kBarNames[i], 0};
        LCD_Text(static_cast<uint16_t>(i * 40 + 16), 80, name, kBars[i]);
    }
    // Nested rectangles, one pixel of each colour wider than the next.
    for (int16_t i = 0; i < 6; ++i) {
        LCD_DrawRectangle(static_cast<int16_t>(8 + i * 6), static_cast<int16_t>(111 - i * 6),
                          static_cast<int16_t>(104 + i * 6), static_cast<int16_t>(207 - i * 6), kBars[i % 8]);
    }
    // Text on backgrounds of its own.
    LCD_DrawRectangle(124, 311, 104, 127, kRed);
    LCD_Text(132, 108, "White on red", kWhite);
    LCD_DrawRectangle(124, 311, 132, 155, kBlue);
    LCD_Text(132, 136, "Yellow on blue", kYellow);
    LCD_DrawRectangle(124, 311, 160, 183, kYellow);
    LCD_Text(132, 164, "Navy on yellow", kNavy);
    LCD_Text(132, 190, "0123456789 +-*/=", kGreen);
    LCD_Text(8, 216, "Touch the screen to draw", kOrange);
    // Frame around the panel, one pixel wide.
    LCD_DrawRectangle(0, 319, 239, 239, kWhite);
    LCD_DrawRectangle(0, 0, 24, 239, kWhite);
    LCD_DrawRectangle(319, 319, 24, 239, kWhite);
}
