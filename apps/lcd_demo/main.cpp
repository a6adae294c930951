// Display demonstration: the test picture, then drawing with the touch pen.
//
//   pen     (priority 1)   every 10 ms: while the pen line (P4.0) is low,
//                          reads the touch point and draws a dot there,
//                          and shows the point's raw values
//   leds    (priority 2)   every 100 ms: a light runs round the 16 RGB
//                          LEDs, changing colour each round; the on-board red
//                          LED shows each round
//   idle    (priority 255) loops without yielding, whichever program's
//                          kernel build the demonstration is made with
//
// The reference build's TP_ReadXY returns raw 12-bit averages; the panel's
// span of 4096 raw steps covers the 320 x 240 screen.
#include <cstdint>

#include "LCD.h"
#include "driverlib.h"
#include "lp3943_interface_a.h"
#include "msp432_registers.h"
#include "test_picture.h"
#include "zolka.h"

namespace {

constexpr uint32_t kPenPeriodMs = 10;
constexpr int16_t kDotRadius = 2;
constexpr uint32_t kLedStepMs = 100;
constexpr uint8_t kRedLed = 0x01;   // P1.0

// Four digits of a raw value, right-aligned, into text[0..3]. A formatter of
// the C library would need more stack than a 1 KB thread stack has to spare.
void put_number(char* text, uint16_t value)
{
    for (int i = 3; i >= 0; --i) {
        text[i] = (value != 0 || i == 3) ? static_cast<char>('0' + value % 10) : ' ';
        value = static_cast<uint16_t>(value / 10);
    }
}

// Shows the raw values of the last touch, redrawn only when they change.
void show_point(uint16_t raw_x, uint16_t raw_y)
{
    static uint16_t shown_x = 0xFFFF, shown_y = 0xFFFF;
    if (raw_x == shown_x && raw_y == shown_y) return;
    shown_x = raw_x;
    shown_y = raw_y;
    char line[] = "x 0000 y 0000";
    put_number(&line[2], raw_x);
    put_number(&line[9], raw_y);
    LCD_DrawRectangle(208, 318, 216, 231, kBlack);
    LCD_Text(208, 216, line, kGrey);
}

void pen_thread(void)
{
    for (;;) {
        if (GPIO_getInputPinValue(TP_PEN_PORT, TP_PEN_PIN) == GPIO_INPUT_PIN_LOW) {
            const Point raw = TP_ReadXY();
            const auto x = static_cast<int16_t>(uint32_t(raw.x) * 320u / 4096u);
            const auto y = static_cast<int16_t>(uint32_t(raw.y) * 240u / 4096u);
            const int16_t x0 = x < kDotRadius ? 0 : static_cast<int16_t>(x - kDotRadius);
            const int16_t y0 = y < kDotRadius ? 0 : static_cast<int16_t>(y - kDotRadius);
            const int16_t x1 = x + kDotRadius > 319 ? 319 : static_cast<int16_t>(x + kDotRadius);
            const int16_t y1 = y + kDotRadius > 239 ? 239 : static_cast<int16_t>(y + kDotRadius);
            LCD_DrawRectangle(x0, x1, y0, y1, kOrange);
            show_point(raw.x, raw.y);
        }
        sleep(kPenPeriodMs);
    }
}

void leds_thread(void)
{
    P1DIR = static_cast<uint8_t>(P1DIR | kRedLed);
    for (uint32_t step = 0;; ++step) {
        const uint16_t mask = static_cast<uint16_t>(1u << (step % 16));
        const uint32_t colour = (step / 16) % 3;
        setLedMode_lp3943(RED, colour == 0 ? mask : 0);
        setLedMode_lp3943(GREEN, colour == 1 ? mask : 0);
        setLedMode_lp3943(BLUE, colour == 2 ? mask : 0);
        P1OUT = static_cast<uint8_t>((step / 16) % 2 ? (P1OUT | kRedLed) : (P1OUT & ~kRedLed));
        sleep(kLedStepMs);
    }
}

// The demonstration's own idle loop: the kernel's ZOLKA_Idle would yield at
// every turn under a build whose idle thread yields (Inkrelay's).
void idle_thread(void)
{
    for (;;) {
    }
}

} // namespace

int main(void)
{
    ZOLKA_Init();
    LCD_Init(true);
    DrawTestPicture();
    ZOLKA_AddThread__Def_Starvation(pen_thread, 1, "pen");
    ZOLKA_AddThread__Def_Starvation(leds_thread, 2, "leds");
    ZOLKA_AddThread__Def_Starvation(idle_thread, 255, "idle");
    ZOLKA_Launch_Priority();
    for (;;) {
    }
}
