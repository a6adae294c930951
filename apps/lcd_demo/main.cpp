// Display demonstration: the test picture, then drawing with the touch pen.
//
//   pen     (priority 1)   every 10 ms: while the pen line (P4.0) is low,
//                          reads the touch point and draws a dot there,
//                          and shows the point's raw values
//   idle    (priority 255) loops
//
// The reference build's TP_ReadXY returns raw 12-bit averages; the panel's
// span of 4096 raw steps covers the 320 x 240 screen.
#include <cstdint>
#include <cstdio>

#include "LCD.h"
#include "driverlib.h"
#include "test_picture.h"
#include "zolka.h"

namespace {

constexpr uint32_t kPenPeriodMs = 10;
constexpr int16_t kDotRadius = 2;

void show_point(uint16_t raw_x, uint16_t raw_y)
{
    char line[24];
    std::snprintf(line, sizeof line, "x %4u y %4u", raw_x, raw_y);
    LCD_DrawRectangle(208, 318, 216, 231, kBlack);
    LCD_Text(208, 216, reinterpret_cast<const uint8_t*>(line), kGrey);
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
    ZOLKA_AddThread__Def_Starvation(idle_thread, 255, "idle");
    ZOLKA_Launch_Priority();
    for (;;) {
    }
}
