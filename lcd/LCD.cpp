// Display side of the driver: the bus, the controller's start-up, and the
// drawing primitives. The controller is reached through frames that start
// with a start byte while the LCD chip select (P10.4) is low: 0x70 and a
// 16-bit register index, 0x72 and 16-bit data (a burst sends more pairs), 0x73
// and dummy bytes followed by the two bytes that clock a 16-bit value out.
//
// The controller's horizontal address is the screen's y (register 0x20,
// window 0x50..0x51) and its vertical address the screen's x (register 0x21,
// window 0x52..0x53); with the entry mode of the start-up table a burst fills
// the window along x first, then moves down a line.
#include "LCD.h"

#include "AsciiLib.h"
#include "driverlib.h"

namespace {

using lcd::ClearRule;
using lcd::PointCheck;
using lcd::PointWrite;
using lcd::ReadRoutine;
using lcd::RectangleRule;

constexpr lcd::Build kBuild = lcd_settings::kBuild;

constexpr uint32_t kBus = EUSCI_B3_SPI_BASE;
constexpr uint32_t kSmclkHz = 12000000;   // the bus clock's source, as the bring-up sets it
constexpr uint8_t kStartIndex = 0x70;
constexpr uint8_t kStartWrite = 0x72;
constexpr uint8_t kStartRead = 0x73;

constexpr uint16_t kRegEntryMode = 0x03;
constexpr uint16_t kRegCursorY = 0x20;
constexpr uint16_t kRegCursorX = 0x21;
constexpr uint16_t kRegGram = 0x22;
constexpr uint16_t kRegWindowYStart = 0x50;
constexpr uint16_t kRegWindowYEnd = 0x51;
constexpr uint16_t kRegWindowXStart = 0x52;
constexpr uint16_t kRegWindowXEnd = 0x53;
constexpr uint16_t kRegGateScan = 0x60;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr uint32_t kScreenPixels = 76800;

// One wait unit is a busy loop of 15999 turns, about a millisecond at 48 MHz.
void wait_units(uint32_t units)
{
    for (uint32_t unit = 0; unit < units; ++unit) {
        volatile uint32_t turn = 0;
        while (turn < 15999) {
            turn = turn + 1;
        }
    }
}

void lcd_select() { GPIO_setOutputLowOnPin(LCD_CS_PORT, LCD_CS_PIN); }
void lcd_release() { GPIO_setOutputHighOnPin(LCD_CS_PORT, LCD_CS_PIN); }
void touch_release() { GPIO_setOutputHighOnPin(TP_CS_PORT, TP_CS_PIN); }

// Controller start-up table: register, value, then wait units. Power comes
// up in steps with the waits the panel needs between them; the display is
// switched on (0x07 = 0x0133) last.
struct StartUpWrite {
    uint16_t reg;
    uint16_t value;
    uint16_t wait_after;
};
constexpr StartUpWrite kStartUp[] = {
    // Step 1: timing, driver output, drive waveform, entry mode (x first), resizing, porches, interface.
    {0xE5, 0x78F0, 0}, {0x01, 0x0100, 0}, {0x02, 0x0700, 0}, {kRegEntryMode, 0x1038, 0}, {0x04, 0x0000, 0},
    {0x08, 0x0207, 0}, {0x09, 0x0000, 0}, {0x0A, 0x0000, 0}, {0x0C, 0x0000, 0}, {0x0D, 0x0000, 0},
    {0x0F, 0x0000, 0},
    // Step 2: power supplies off, then let them discharge.
    {0x10, 0x0000, 0}, {0x11, 0x0007, 0}, {0x12, 0x0000, 0}, {0x13, 0x0000, 0}, {0x07, 0x0001, 200},
    // Steps 3 to 5: power supplies on in order.
    {0x10, 0x1090, 0}, {0x11, 0x0227, 50},
    {0x12, 0x001F, 50},
    {0x13, 0x1500, 0}, {0x29, 0x0027, 0}, {0x2B, 0x000D, 50},
    // Step 6: address cursor at the origin.
    {kRegCursorY, 0x0000, 0}, {kRegCursorX, 0x0000, 0},
    // Step 7: gamma.
    {0x30, 0x0000, 0}, {0x31, 0x0707, 0}, {0x32, 0x0307, 0}, {0x35, 0x0200, 0}, {0x36, 0x0008, 0},
    {0x37, 0x0004, 0}, {0x38, 0x0000, 0}, {0x39, 0x0707, 0}, {0x3C, 0x0002, 0}, {0x3D, 0x1D04, 0},
    // Step 8: the window.
    {kRegWindowYStart, 0x0000, 0}, {kRegWindowYEnd, kBuild.start_up_window_y_end, 0},
    {kRegWindowXStart, 0x0000, 0}, {kRegWindowXEnd, kBuild.start_up_window_x_end, 0},
    // Step 9: gate scan of 320 lines, grey-scale inversion, scrolling off.
    {kRegGateScan, 0x2700, 0}, {0x61, 0x0001, 0}, {0x6A, 0x0000, 0},
    // Step 10: partial displays off.
    {0x80, 0x0000, 0}, {0x81, 0x0000, 0}, {0x82, 0x0000, 0}, {0x83, 0x0000, 0}, {0x84, 0x0000, 0},
    {0x85, 0x0000, 0},
    // Step 11: panel interface, then display on.
    {0x90, 0x0010, 0}, {0x92, 0x0600, 0}, {0x07, 0x0133, 50},
};

void set_window(int32_t x_start, int32_t x_end, int32_t y_start, int32_t y_end)
{
    LCD_WriteReg(kRegWindowYStart, static_cast<uint16_t>(y_start));
    LCD_WriteReg(kRegWindowYEnd, static_cast<uint16_t>(y_end));
    LCD_WriteReg(kRegWindowXStart, static_cast<uint16_t>(x_start));
    LCD_WriteReg(kRegWindowXEnd, static_cast<uint16_t>(x_end));
}

void set_full_screen_window() { set_window(0, kWidth - 1, 0, kHeight - 1); }

// Display memory selected, the chip select lowered and a data frame opened:
// pixels follow with LCD_Write_Data_Only until the chip select goes high.
void open_gram_burst()
{
    LCD_WriteIndex(kRegGram);
    lcd_select();
    LCD_Write_Data_Start();
}

// Pixels between a start and an exclusive end; none when the end is not past the start.
uint32_t span(int32_t start, int32_t end_exclusive)
{
    return end_exclusive > start ? static_cast<uint32_t>(end_exclusive - start) : 0u;
}

// Window over [x_start, x_end] x [y_start, y_end], cursor at its corner, one burst.
void fill_inclusive(int32_t x_start, int32_t x_end, int32_t y_start, int32_t y_end, uint16_t colour)
{
    set_window(x_start, x_end, y_start, y_end);
    LCD_SetCursor(static_cast<uint16_t>(x_start), static_cast<uint16_t>(y_start));
    LCD_SolidBurst(span(x_start, x_end + 1) * span(y_start, y_end + 1), colour);
}

void fill_exclusive(int32_t x_start, int32_t x_end, int32_t y_start, int32_t y_end, uint16_t colour)
{
    set_window(x_start, x_end - 1, y_start, y_end - 1);
    LCD_SetCursor(static_cast<uint16_t>(x_start), static_cast<uint16_t>(y_start));
    LCD_SolidBurst(span(x_start, x_end) * span(y_start, y_end), colour);
}

int32_t clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

// A data-read frame; the reply's high byte comes first.
uint16_t read_frame(const lcd::ReadFrame& frame)
{
    lcd_select();
    SPISendRecvByte(kStartRead);
    for (uint8_t i = 0; i < frame.dummies; ++i) {
        SPISendRecvByte(frame.dummy_byte);
    }
    const uint8_t high = SPISendRecvByte(frame.clock_high);
    const uint8_t low = SPISendRecvByte(frame.clock_low);
    lcd_release();
    return static_cast<uint16_t>((high << 8) | low);
}

void arm_pen_line()
{
    if constexpr (kBuild.pen_line == lcd::PenLine::NotSetHere) {
        return;
    } else {
        if constexpr (kBuild.pen_line == lcd::PenLine::PullDownInterruptOnAt2) {
            GPIO_setAsInputPinWithPullDownResistor(TP_PEN_PORT, TP_PEN_PIN);
        } else {
            GPIO_setAsInputPinWithPullUpResistor(TP_PEN_PORT, TP_PEN_PIN);
        }
        GPIO_interruptEdgeSelect(TP_PEN_PORT, TP_PEN_PIN, GPIO_HIGH_TO_LOW_TRANSITION);
        GPIO_clearInterruptFlag(TP_PEN_PORT, TP_PEN_PIN);
        GPIO_enableInterrupt(TP_PEN_PORT, TP_PEN_PIN);
        if constexpr (kBuild.pen_line == lcd::PenLine::PullUpInterruptLeftOff) {
            // The program enables the port-4 line itself once its handler is installed.
            Interrupt_disableInterrupt(INT_PORT4);
        } else {
            if constexpr (kBuild.pen_line == lcd::PenLine::PullDownInterruptOnAt2) {
                Interrupt_setPriority(INT_PORT4, 2u << 5);   // the device keeps the top three bits
            }
            Interrupt_enableInterrupt(INT_PORT4);
        }
    }
}

} // namespace

// ---- Bus ------------------------------------------------------------------------

uint8_t SPISendRecvByte(uint8_t byte)
{
    SPI_transmitData(kBus, byte);
    while (SPI_isBusy(kBus) == EUSCI_B_SPI_BUSY) {
    }
    return SPI_receiveData(kBus);
}

// Chip selects high (and outputs), clock, data out and data in to the port,
// then the port as master: clock idles high, data changed on the first edge
// and captured on the next, most significant bit first, 3-pin.
void LCD_initSPI(void)
{
    GPIO_setOutputHighOnPin(LCD_CS_PORT, LCD_CS_PIN | TP_CS_PIN);
    GPIO_setAsOutputPin(LCD_CS_PORT, LCD_CS_PIN | TP_CS_PIN);
    GPIO_setAsPeripheralModuleFunctionOutputPin(GPIO_PORT_P10, GPIO_PIN1 | GPIO_PIN2, GPIO_PRIMARY_MODULE_FUNCTION);
    GPIO_setAsPeripheralModuleFunctionInputPin(GPIO_PORT_P10, GPIO_PIN3, GPIO_PRIMARY_MODULE_FUNCTION);
    const eUSCI_SPI_MasterConfig config = {
        EUSCI_B_SPI_CLOCKSOURCE_SMCLK,
        kSmclkHz,
        kBuild.bus_clock_hz,
        EUSCI_B_SPI_MSB_FIRST,
        EUSCI_B_SPI_PHASE_DATA_CHANGED_ONFIRST_CAPTURED_ON_NEXT,
        EUSCI_B_SPI_CLOCKPOLARITY_INACTIVITY_HIGH,
        EUSCI_B_SPI_3PIN,
    };
    if (!SPI_initMaster(kBus, &config)) {
        // Without its bus the display cannot be used: stop here.
        for (;;) {
        }
    }
    SPI_enableModule(kBus);
}

// The panel's reset line (P10.0, active low): high, low, high, 100 wait units apart.
void LCD_reset(void)
{
    GPIO_setAsOutputPin(GPIO_PORT_P10, LCD_RESET_PIN);
    GPIO_setOutputHighOnPin(GPIO_PORT_P10, LCD_RESET_PIN);
    wait_units(100);
    GPIO_setOutputLowOnPin(GPIO_PORT_P10, LCD_RESET_PIN);
    wait_units(100);
    GPIO_setOutputHighOnPin(GPIO_PORT_P10, LCD_RESET_PIN);
}

void LCD_Init(bool usingTP)
{
    lcd_release();
    touch_release();
    LCD_reset();
    LCD_initSPI();
    lcd_release();
    touch_release();
    if (usingTP) arm_pen_line();
    for (const StartUpWrite& write : kStartUp) {
        LCD_WriteReg(write.reg, write.value);
        if (write.wait_after != 0) wait_units(write.wait_after);
    }
    if constexpr (kBuild.start_up_reads_register_60) {
        (void)LCD_ReadReg(kRegGateScan);
    }
    LCD_Clear(kBuild.start_up_clear_colour);
}

// ---- Register access ------------------------------------------------------------------

void LCD_WriteIndex(uint16_t index)
{
    lcd_select();
    SPISendRecvByte(kStartIndex);
    if constexpr (kBuild.index_high_byte_zero) {
        SPISendRecvByte(0x00);   // every index is below 256
    } else {
        SPISendRecvByte(static_cast<uint8_t>(index >> 8));
    }
    SPISendRecvByte(static_cast<uint8_t>(index));
    lcd_release();
}

void LCD_WriteData(uint16_t value)
{
    lcd_select();
    SPISendRecvByte(kStartWrite);
    SPISendRecvByte(static_cast<uint8_t>(value >> 8));
    SPISendRecvByte(static_cast<uint8_t>(value));
    lcd_release();
}

void LCD_WriteReg(uint16_t LCD_Reg, uint16_t LCD_RegValue)
{
    LCD_WriteIndex(LCD_Reg);
    LCD_WriteData(LCD_RegValue);
}

void LCD_Write_Data_Start(void) { SPISendRecvByte(kStartWrite); }

void LCD_Write_Data_Only(uint16_t data)
{
    SPISendRecvByte(static_cast<uint8_t>(data >> 8));
    SPISendRecvByte(static_cast<uint8_t>(data));
}

uint16_t LCD_ReadData(void) { return read_frame(kBuild.read_data); }
uint16_t LCD_ReadDataNew(void) { return read_frame(kBuild.read_data_new); }
uint16_t LCD_ReadData2(void) { return read_frame(kBuild.read_data_2); }

uint16_t LCD_ReadReg(uint16_t LCD_Reg)
{
    LCD_WriteIndex(LCD_Reg);
    return LCD_ReadData();
}

void LCD_SetCursor(uint16_t Xpos, uint16_t Ypos)
{
    LCD_WriteReg(kRegCursorY, Ypos);
    LCD_WriteReg(kRegCursorX, Xpos);
}

// ---- Drawing ----------------------------------------------------------------------

void LCD_SolidBurst(uint32_t len, uint16_t Color)
{
    open_gram_burst();
    for (uint32_t i = 0; i < len; ++i) {
        LCD_Write_Data_Only(Color);
    }
    lcd_release();
}

void LCD_OpenWindowBurst(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd)
{
    set_window(xStart, xEnd, yStart, yEnd);
    LCD_SetCursor(static_cast<uint16_t>(xStart), static_cast<uint16_t>(yStart));
    open_gram_burst();
}

void LCD_CloseWindowBurst(void) { lcd_release(); }

void LCD_BlitWindow(int32_t xStart, int32_t xEnd, int32_t yStart, int32_t yEnd, const uint16_t* pixels)
{
    LCD_OpenWindowBurst(xStart, xEnd, yStart, yEnd);
    const uint32_t count = LCD_WindowPixels(xStart, xEnd, yStart, yEnd);
    for (uint32_t i = 0; i < count; ++i) {
        LCD_Write_Data_Only(pixels[i]);
    }
    lcd_release();
}

void LCD_DrawRectangle(int16_t xStart, int16_t xEnd, int16_t yStart, int16_t yEnd, uint16_t Color)
{
    int32_t x0 = xStart, x1 = xEnd, y0 = yStart, y1 = yEnd;
    if constexpr (kBuild.rectangle == RectangleRule::Inclusive) {
        if (x1 < x0 || y1 < y0) return;
        fill_inclusive(x0, x1, y0, y1, Color);
    } else if constexpr (kBuild.rectangle == RectangleRule::ExclusiveOnPanel) {
        if (x0 < 0 || y0 < 0 || x1 > kWidth || y1 > kHeight) return;
        fill_exclusive(x0, x1, y0, y1, Color);
    } else if constexpr (kBuild.rectangle == RectangleRule::InclusiveOnPanel) {
        if (x0 < 0 || y0 < 0 || x1 > kWidth || y1 > kHeight) return;
        fill_inclusive(x0, x1, y0, y1, Color);
        set_full_screen_window();
    } else if constexpr (kBuild.rectangle == RectangleRule::InclusiveStartOnPanel) {
        if (x0 >= kWidth || y0 >= kHeight) return;
        fill_inclusive(x0, x1, y0, y1, Color);
    } else if constexpr (kBuild.rectangle == RectangleRule::InclusiveShortCount) {
        if (x0 >= x1 || y0 >= y1 || x0 < 0 || y0 < 0 || x1 > kWidth || y1 > kHeight) return;
        // A start at 0 counts its end as the number of columns (or rows): the
        // window is one larger, so the last pixels of its last line stay as they were.
        const uint32_t columns = x0 == 0 ? static_cast<uint32_t>(x1) : static_cast<uint32_t>(x1 - x0 + 1);
        const uint32_t rows = y0 == 0 ? static_cast<uint32_t>(y1) : static_cast<uint32_t>(y1 - y0 + 1);
        set_window(x0, x1, y0, y1);
        LCD_SetCursor(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0));
        LCD_SolidBurst(columns * rows, Color);
    } else if constexpr (kBuild.rectangle == RectangleRule::ExclusiveAllOnPanel) {
        if (x0 < 0 || x1 < 0 || y0 < 0 || y1 < 0 || x0 > kWidth || x1 > kWidth || y0 > kHeight || y1 > kHeight) return;
        fill_exclusive(x0, x1, y0, y1, Color);
    } else if constexpr (kBuild.rectangle == RectangleRule::ExclusiveClamped) {
        x0 = clamp(x0, 0, kWidth);
        x1 = clamp(x1, 0, kWidth);
        y0 = clamp(y0, 0, kHeight);
        y1 = clamp(y1, 0, kHeight);
        if (x1 <= x0 || y1 <= y0) return;
        fill_exclusive(x0, x1, y0, y1, Color);
    } else if constexpr (kBuild.rectangle == RectangleRule::ExclusiveEndsOnPanel) {
        // Negative values are not refused.
        if (x0 > kWidth || y0 > kHeight || x1 > kWidth || y1 > kHeight) return;
        fill_exclusive(x0, x1, y0, y1, Color);
    } else if constexpr (kBuild.rectangle == RectangleRule::InclusiveCursorFirst) {
        LCD_SetCursor(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0));
        set_window(x0, x1, y0, y1);
        LCD_SolidBurst(span(x0, x1 + 1) * span(y0, y1 + 1), Color);
    }
}

void LCD_Clear(uint16_t Color)
{
    if constexpr (kBuild.clear == ClearRule::FullScreenBurst) {
        set_full_screen_window();
        LCD_SetCursor(0, 0);
        LCD_SolidBurst(kScreenPixels, Color);
    } else {
        LCD_DrawRectangle(0, kBuild.clear_x_end, 0, kBuild.clear_y_end, Color);
    }
}

void LCD_SetPoint(uint16_t Xpos, uint16_t Ypos, uint16_t color)
{
    if constexpr (kBuild.point_check == PointCheck::SkipFromPanelEdge) {
        if (Xpos >= kWidth || Ypos >= kHeight) return;
    } else if constexpr (kBuild.point_check == PointCheck::SkipPastPanelEdge) {
        if (Xpos > kWidth || Ypos > kHeight) return;
    } else if constexpr (kBuild.point_check == PointCheck::ClampTo319) {
        if (Xpos > 319) Xpos = 319;
        if (Ypos > 319) Ypos = 319;
    }
    if constexpr (kBuild.point_write == PointWrite::OnePixelWindow) {
        set_window(Xpos, Xpos, Ypos, Ypos);
    } else if constexpr (kBuild.point_write == PointWrite::TextWindow) {
        set_window(0, kBuild.text_window_x_end, 0, kBuild.text_window_y_end);
    }
    LCD_SetCursor(Xpos, Ypos);
    if constexpr (kBuild.point_write == PointWrite::OnePixelBurst) {
        LCD_SolidBurst(1, color);
    } else {
        LCD_WriteReg(kRegGram, color);
    }
}

void PutChar(uint16_t Xpos, uint16_t Ypos, uint8_t ASCI, uint16_t charColor)
{
    uint8_t glyph[16];
    GetASCIICode(glyph, ASCI);
    for (uint16_t row = 0; row < 16; ++row) {
        for (uint16_t column = 0; column < 8; ++column) {
            if (glyph[row] & (0x80u >> column)) {
                LCD_SetPoint(static_cast<uint16_t>(Xpos + column), static_cast<uint16_t>(Ypos + row), charColor);
            }
        }
    }
}

// Characters advance 8 pixels; a character that started at or right of the
// advance limit sends the next one to the start of the next line, and past
// the wrap limit back to the top left corner.
void LCD_Text(uint16_t Xpos, uint16_t Ypos, const uint8_t* str, uint16_t Color)
{
    set_window(0, kBuild.text_window_x_end, 0, kBuild.text_window_y_end);
    for (; *str != 0; ++str) {
        PutChar(Xpos, Ypos, *str, Color);
        if (Xpos < kBuild.text_advance_below_x) {
            Xpos = static_cast<uint16_t>(Xpos + 8);
        } else if (Ypos < kBuild.text_wrap_below_y) {
            Xpos = 0;
            Ypos = static_cast<uint16_t>(Ypos + 16);
        } else {
            Xpos = 0;
            Ypos = 0;
        }
    }
}

uint16_t LCD_ReadPixelColor(uint16_t x, uint16_t y)
{
    LCD_SetCursor(x, y);
    LCD_WriteIndex(kRegGram);
    if constexpr (kBuild.read_pixel_with == ReadRoutine::ReadDataNew) {
        return LCD_ReadDataNew();
    } else if constexpr (kBuild.read_pixel_with == ReadRoutine::ReadData2) {
        return LCD_ReadData2();
    } else {
        return LCD_ReadData();
    }
}
