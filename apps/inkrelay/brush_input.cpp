// Brush input: strokes from the touch panel, the colour wheel from the
// joystick, and shake-to-clear from the accelerometer.
#include "Joystick.h"
#include "LCD.h"
#include "bmi160.h"
#include "inkrelay.h"
#include "stroke_rules.h"

namespace {
constexpr uint32_t kTouchPeriodMs = 10;
constexpr uint32_t kJoystickPeriodMs = 10;
constexpr uint32_t kAccelPeriodMs = 6;
} // namespace

void AppendOwnStroke(const BrushStroke_t& stroke)
{
    // The stack position is shared with the undo button and the clear.
    const int32_t mask = StartCriticalSection();
    StrokeCounts counts = OwnCounts();
    const uint16_t at = counts.stackPos;
    if (AppendStroke(&counts)) {
        NoteStored(&ownShown, at);
        selfQueue.strokes[at] = stroke;
        SetOwnCounts(counts);
    }
    EndCriticalSection(mask);
}

void ProcessTouch(void)
{
    for (;;) {
        if (state.currentBoard == OWN_BOARD) {
            // No pen-down test: a reading with the panel untouched maps outside
            // the canvas. The touch controller shares the display's bus and lock.
            ZOLKA_WaitSemaphore(&lcdLock);
            const uint16_t x = TP_ReadX();
            const uint16_t y = TP_ReadY();
            ZOLKA_SignalSemaphore(&lcdLock);
            ZOLKA_WaitSemaphore(&globalState);
            BrushStroke_t stroke{};
            if (TouchToStroke(x, y, state.currentBrush, &stroke)) AppendOwnStroke(stroke);
            ZOLKA_SignalSemaphore(&globalState);
        }
        sleep(kTouchPeriodMs);
    }
}

void ReadJoystick(void)
{
    for (;;) {
        if (state.currentBoard == OWN_BOARD) {
            int16_t x = 0;
            int16_t y = 0;
            GetJoystickCoordinates(&x, &y);
            // Written only when it changes, and not over a brush reset the
            // button's handler made meanwhile.
            const uint8_t before = state.currentBrush.color.c;
            const uint8_t colour = ColourFromJoystick(x, y, before);
            const int32_t mask = StartCriticalSection();
            if (colour != before && state.currentBrush.color.c == before) state.currentBrush.color.c = colour;
            EndCriticalSection(mask);
        }
        sleep(kJoystickPeriodMs);
    }
}

void ClearOwnStrokes(void)
{
    const int32_t mask = StartCriticalSection();
    StrokeCounts counts = OwnCounts();
    ClearCounts(&counts);
    SetOwnCounts(counts);
    EndCriticalSection(mask);
}

void Accel(void)
{
    for (;;) {
        s16 x = 0;
        s16 y = 0;
        ZOLKA_WaitSemaphore(&cc3100);
        bmi160_read_accel_x(&x);
        bmi160_read_accel_y(&y);
        if (IsShake(x, y)) {
            // Cleared and announced under the lock, so no stroke chosen
            // before the clear is sent after it. The clear packet waits while
            // a stroke sent just before may still be on its way.
            ClearOwnStrokes();
            if (ClearGoesNow(&clearOrder, SystemTime)) SendClear();
        }
        ZOLKA_SignalSemaphore(&cc3100);
        sleep(kAccelPeriodMs);
    }
}
