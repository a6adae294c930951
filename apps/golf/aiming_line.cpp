// The aiming line: while the ball rests, a 30-pixel line from the ball
// outward in the aim direction, turned one step of 45 degrees per pass with
// the joystick's x axis; and the display driver's line and square routines.
#include "Joystick.h"
#include "LCD.h"
#include "golf.h"
#include "golf_rules.h"

namespace {
constexpr uint32_t kFlyingPauseMs = 20;
constexpr uint32_t kAimPauseMs = 30;

struct FarEnd {
    int16_t x;
    int16_t y;
};

FarEnd FarEndFrom(LineOffset offset)
{
    return {static_cast<int16_t>(yourBall.currentCenterX + offset.x),
            static_cast<int16_t>(yourBall.currentCenterY - offset.y)};
}

void LineToBall(FarEnd end, uint16_t color)
{
    LCD_DrawLine(end.x, end.y, yourBall.currentCenterX, yourBall.currentCenterY, color);
}
} // namespace

// ---- Display driver extension ----------------------------------------------------------------

namespace {
// Plots one pixel in the colour `context` points at.
void PlotInColor(uint16_t x, uint16_t y, void* context) { LCD_SetPoint(x, y, *static_cast<uint16_t*>(context)); }
} // namespace

// The coordinates are taken as 16-bit unsigned values; no lock is taken.
void LCD_DrawLine(int x0, int y0, int x1, int y1, uint16_t color)
{
    TraceLine(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), static_cast<uint16_t>(x1),
              static_cast<uint16_t>(y1), PlotInColor, &color);
}

void LCD_Ball(int16_t xPos, int16_t yPos, uint16_t Color)
{
    FillOnPanel(xPos, xPos + 3, yPos, yPos + 3, Color);
}

// ---- Aiming thread ------------------------------------------------------------------------------

void drawLine(void)
{
    LineOffset offset = LineOffsetFor(N);
    direction = N;
    FarEnd drawn = FarEndFrom(offset);
    ZOLKA_WaitSemaphore(&LCDLock);
    LineToBall(drawn, BLACK);
    ZOLKA_SignalSemaphore(&LCDLock);

    for (;;) {
        drawn = FarEndFrom(offset);
        if (yourBall.alive == 1) {
            sleep(kFlyingPauseMs);
            continue;
        }
        while (yourBall.alive == 0) {
            int16_t x = 0;
            int16_t y = 0;
            GetJoystickCoordinates(&x, &y);
            const int8_t turn = JoystickTurn(x);
            if (turn != 0) {
                // The erase covers exactly the line drawn: the stored far end is the clamped one.
                ZOLKA_WaitSemaphore(&LCDLock);
                LineToBall(drawn, COURSE_GREEN);
                ZOLKA_SignalSemaphore(&LCDLock);
                direction = turn > 0 ? TurnCounterClockwise(direction) : TurnClockwise(direction);
                offset = LineOffsetFor(direction);
                drawn = FarEndFrom(offset);
            }
            ClampFarEnd(&drawn.x, &drawn.y);
            ZOLKA_WaitSemaphore(&LCDLock);
            LineToBall(drawn, BLACK);
            FillOnPanel(yourBall.currentCenterX - 2, yourBall.currentCenterX + 2, yourBall.currentCenterY - 2,
                        yourBall.currentCenterY + 2, yourBall.color);
            ZOLKA_SignalSemaphore(&LCDLock);
            sleep(kAimPauseMs);
        }
    }
}
