// The display and touch driver: the 320 x 240 colour LCD's controller on
// eUSCI_B3 (SPI), and the resistive touch panel's controller on the same bus.
//
// Screen coordinates: x 0 (left) to 319, y 0 (top) to 239; colours are RGB565.
// The driver keeps no state of its own beyond what it leaves in the
// controller (the window and the address cursor) and takes no lock: programs
// that draw or read touch from several threads hold one semaphore around
// every call. None of these may be called from an interrupt handler while a
// thread may be drawing. Each build's differences are in its lcd_settings.h.
#pragma once
#include <cstdint>
#include <type_traits>

#include "lcd_settings.h"

static_assert(!std::is_same_v<std::remove_cv_t<decltype(lcd_settings::kBuild)>, lcd::BuildNotGiven>,
              "lcd_settings.h must define lcd_settings::kBuild (an lcd::Build)");
static_assert(lcd_settings::kBuild.bus_clock_hz > 0 && lcd_settings::kBuild.touch_bus_clock_hz > 0,
              "lcd_settings kBuild.bus_clock_hz and touch_bus_clock_hz: a bus clock above 0 Hz");

using PointCoordinate = std::conditional_t<lcd_settings::kBuild.signed_point, int16_t, uint16_t>;

// A screen or touch point.
struct Point {
    PointCoordinate x;
    PointCoordinate y;
};

extern "C" {

// ---- Start-up ------------------------------------------------------------------
// Resets the panel, sets up the bus, writes the controller's start-up table
// and clears the screen; with usingTP also arms the pen-down pin P4.0.
// Called once, before any other call.
void LCD_Init(bool usingTP);
void LCD_initSPI(void);
void LCD_reset(void);

// ---- Drawing ----------------------------------------------------------------------
void LCD_DrawRectangle(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, uint16_t Color);
void LCD_Clear(uint16_t Color);
void LCD_SetPoint(uint16_t Xpos, uint16_t Ypos, uint16_t color);
// Draws a string in the 8 x 16 font, foreground pixels only.
void LCD_Text(uint16_t Xpos, uint16_t Ypos, const uint8_t* str, uint16_t Color);
void PutChar(uint16_t Xpos, uint16_t Ypos, uint8_t ASCI, uint16_t charColor);
uint16_t LCD_ReadPixelColor(uint16_t x, uint16_t y);
// Fills len pixels from the cursor on, within the current window.
void LCD_SolidBurst(uint32_t len, uint16_t Color);

// ---- Window bursts ----------------------------------------------------------------
// Opens a burst into the window x xStart..xEnd, y yStart..yEnd (ends
// inclusive, on the panel): the window registers, the cursor at the window's
// top-left corner, display memory selected, the chip select lowered and the
// data frame opened. The caller sends the window's pixels with
// LCD_Write_Data_Only, row by row, each row from left to right, then calls
// LCD_CloseWindowBurst. Nothing else may use the bus in between.
void LCD_OpenWindowBurst(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd);
// Raises the chip select: the burst is over.
void LCD_CloseWindowBurst(void);
// One burst of an RGB565 image into the window, its pixels in the order the
// window fills; an empty window (an end before its start) sends none.
void LCD_BlitWindow(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd, const uint16_t* pixels);

// ---- Register access ------------------------------------------------------------------
void LCD_SetCursor(uint16_t Xpos, uint16_t Ypos);
void LCD_WriteIndex(uint16_t index);
void LCD_WriteData(uint16_t value);
void LCD_WriteReg(uint16_t LCD_Reg, uint16_t LCD_RegValue);
// Opens a data frame: the caller has lowered the LCD chip select, sends
// pixels with LCD_Write_Data_Only and raises the chip select.
void LCD_Write_Data_Start(void);
void LCD_Write_Data_Only(uint16_t data);
uint16_t LCD_ReadData(void);
uint16_t LCD_ReadDataNew(void);
uint16_t LCD_ReadData2(void);
uint16_t LCD_ReadReg(uint16_t LCD_Reg);
// One full-duplex byte on the bus.
uint8_t SPISendRecvByte(uint8_t byte);

// ---- Touch -----------------------------------------------------------------------------
// One 12-bit conversion for a command byte (0x90 x axis, 0xD0 y axis).
uint16_t TP_Read(uint8_t TP_Reg);
uint16_t TP_ReadX(void);
uint16_t TP_ReadY(void);
Point TP_ReadXY(void);

} // extern "C"

// LCD_Text for a C string.
inline void LCD_Text(uint16_t Xpos, uint16_t Ypos, const char* str, uint16_t Color)
{
    LCD_Text(Xpos, Ypos, reinterpret_cast<const uint8_t*>(str), Color);
}

// The pixels of the window x xStart..xEnd, y yStart..yEnd (inclusive); none
// when an end lies before its start.
constexpr uint32_t LCD_WindowPixels(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd)
{
    return xEnd < xStart || yEnd < yStart ? 0u
                                          : static_cast<uint32_t>(xEnd - xStart + 1) * static_cast<uint32_t>(yEnd - yStart + 1);
}

// One burst of an image kept as byte pairs, one byte per element (uint8_t or
// uint16_t images): each pixel's high byte, then its low byte, the pair cut to
// 16 bits.
template <typename Element>
void LCD_BlitWindowBytePairs(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd, const Element* bytes)
{
    LCD_OpenWindowBurst(xStart, xEnd, yStart, yEnd);
    const uint32_t pixels = LCD_WindowPixels(xStart, xEnd, yStart, yEnd);
    for (uint32_t i = 0; i < pixels; ++i) {
        LCD_Write_Data_Only(static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]));
    }
    LCD_CloseWindowBurst();
}

// Chip-select and pen pins, for programs that open frames of their own.
constexpr uint32_t LCD_CS_PORT = 10;
constexpr uint32_t LCD_CS_PIN = 0x10;    // P10.4
constexpr uint32_t TP_CS_PORT = 10;
constexpr uint32_t TP_CS_PIN = 0x20;     // P10.5
constexpr uint32_t LCD_RESET_PIN = 0x01; // P10.0
constexpr uint32_t TP_PEN_PORT = 4;
constexpr uint32_t TP_PEN_PIN = 0x01;    // P4.0
