// Chomper's sprite routines: a run-length picture, a byte image and a 16-bit
// image, each sent to one window of the display in one burst.
#include "chomper.h"
#include "chomper_images.h"

namespace {

constexpr uint16_t kNoPixel = 0xFFFF;

bool on_screen(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd)
{
    return 0 <= xStart && xStart <= xEnd && xEnd <= 319 && 0 <= yStart && yStart <= yEnd && yEnd <= 239;
}

} // namespace

// Reads exactly kMazeWords words of records, whatever the window's size.
void LCD_DrawSpriteCompressed(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, const uint16_t* compressed)
{
    if (!on_screen(xStart, xEnd, yStart, yEnd)) return;
    LCD_OpenWindowBurst(xStart, xEnd, yStart, yEnd);
    for (int word = 0; word < kMazeWords; word += 2) {
        const uint16_t colour = compressed[word];
        const uint16_t length = compressed[word + 1];
        if (length == kNoPixel) continue;
        for (uint32_t i = 0; i <= length; ++i) LCD_Write_Data_Only(colour);
    }
    LCD_CloseWindowBurst();
}

void LCD_DrawSpriteByte(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, const uint8_t* bitmap)
{
    if (!on_screen(xStart, xEnd, yStart, yEnd)) return;
    LCD_BlitWindowBytePairs(xStart, xEnd, yStart, yEnd, bitmap);
}

void LCD_DrawSprite(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, const uint16_t* bitmap)
{
    if (!on_screen(xStart, xEnd, yStart, yEnd)) return;
    LCD_BlitWindow(xStart, xEnd, yStart, yEnd, bitmap);
}
