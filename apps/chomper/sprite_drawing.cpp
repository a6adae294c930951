// Chomper's sprite routines: a run-length picture, a byte image and a 16-bit
// image, each sent to one window of the display in one burst.
#include "chomper.h"
#include "chomper_images.h"
#include "driverlib.h"

namespace {

constexpr uint16_t kRegWindowYStart = 0x50;
constexpr uint16_t kRegWindowYEnd = 0x51;
constexpr uint16_t kRegWindowXStart = 0x52;
constexpr uint16_t kRegWindowXEnd = 0x53;
constexpr uint16_t kRegGram = 0x22;
constexpr uint16_t kNoPixel = 0xFFFF;

bool on_screen(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd)
{
    return 0 <= xStart && xStart <= xEnd && xEnd <= 319 && 0 <= yStart && yStart <= yEnd && yEnd <= 239;
}

// Window, address at its corner, then an open data frame with the chip selected.
void open_window(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd)
{
    LCD_WriteReg(kRegWindowYStart, static_cast<uint16_t>(yStart));
    LCD_WriteReg(kRegWindowYEnd, static_cast<uint16_t>(yEnd));
    LCD_WriteReg(kRegWindowXStart, static_cast<uint16_t>(xStart));
    LCD_WriteReg(kRegWindowXEnd, static_cast<uint16_t>(xEnd));
    LCD_SetCursor(static_cast<uint16_t>(xStart), static_cast<uint16_t>(yStart));
    LCD_WriteIndex(kRegGram);
    GPIO_setOutputLowOnPin(LCD_CS_PORT, LCD_CS_PIN);
    LCD_Write_Data_Start();
}

void close_window() { GPIO_setOutputHighOnPin(LCD_CS_PORT, LCD_CS_PIN); }

uint32_t pixels_of(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd)
{
    return static_cast<uint32_t>(xEnd - xStart + 1) * static_cast<uint32_t>(yEnd - yStart + 1);
}

} // namespace

// Reads exactly kMazeWords words of records, whatever the window's size.
void LCD_DrawSpriteCompressed(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, const uint16_t* compressed)
{
    if (!on_screen(xStart, xEnd, yStart, yEnd)) return;
    open_window(xStart, xEnd, yStart, yEnd);
    for (int word = 0; word < kMazeWords; word += 2) {
        const uint16_t colour = compressed[word];
        const uint16_t length = compressed[word + 1];
        if (length == kNoPixel) continue;
        for (uint32_t i = 0; i <= length; ++i) LCD_Write_Data_Only(colour);
    }
    close_window();
}

void LCD_DrawSpriteByte(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, const uint8_t* bitmap)
{
    if (!on_screen(xStart, xEnd, yStart, yEnd)) return;
    open_window(xStart, xEnd, yStart, yEnd);
    const uint32_t n = pixels_of(xStart, xEnd, yStart, yEnd);
    for (uint32_t i = 0; i < n; ++i) {
        LCD_Write_Data_Only(static_cast<uint16_t>(bitmap[2 * i] << 8 | bitmap[2 * i + 1]));
    }
    close_window();
}

void LCD_DrawSprite(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, const uint16_t* bitmap)
{
    if (!on_screen(xStart, xEnd, yStart, yEnd)) return;
    open_window(xStart, xEnd, yStart, yEnd);
    const uint32_t n = pixels_of(xStart, xEnd, yStart, yEnd);
    for (uint32_t i = 0; i < n; ++i) LCD_Write_Data_Only(bitmap[i]);
    close_window();
}
