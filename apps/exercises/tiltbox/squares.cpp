#include "squares.h"

#include <cstdio>

#include "bmi160_support.h"
#include "driverlib.h"
#include "squares_rules.h"

sqr_t Squares[kMaxSquares];
volatile int NumOfSquares = 0;
int Mode = 1;
const uint16_t COLOR[12] = {0xFFFF, 0x0197, 0xF800, 0xF81F, 0x07E0, 0x7FFF,
                            0xFFE0, 0x0197, 0xF11F, 0xFD20, 0xFDBA, 0xDFE4};
semaphore_t SensorMutex;
semaphore_t ScreenMutex;
semaphore_t FlagMutex;
Point TP_val;
volatile int16_t accelerometerX;
volatile int16_t accelerometerY;
volatile int16_t velx;
volatile int16_t vely;

namespace {

constexpr uint32_t kSquarePriority = 4;

// A square clipped to the panel: one at the right or bottom edge draws only
// the part that is on it.
void draw_square(uint16_t x, uint16_t y, uint16_t colour)
{
    LCD_DrawRectangle(static_cast<int16_t>(x), static_cast<int16_t>(tiltbox::clipped_end(x, tiltbox::kScreenWidth)),
                      static_cast<int16_t>(y), static_cast<int16_t>(tiltbox::clipped_end(y, tiltbox::kScreenHeight)),
                      colour);
}

// The count in the top-left corner. Called with ScreenMutex held.
void show_count()
{
    char text[8];
    LCD_DrawRectangle(0, 15, 0, 20, kBackgroundColour);
    std::snprintf(text, sizeof text, "%d", NumOfSquares);
    LCD_Text(0, 0, text, kCountColour);
}

// Removes the live square near the touch, scanning the first NumOfSquares
// slots; true when one was removed. Called with ScreenMutex held.
bool remove_square_near(tiltbox::ScreenPoint touch)
{
    for (int j = 0; j < NumOfSquares; ++j) {
        sqr_t& s = Squares[j];
        if (s.Alive == 0 || !tiltbox::near_touch(s.Xcoor, s.Ycoor, touch)) continue;
        draw_square(s.Xcoor, s.Ycoor, kBackgroundColour);
        NumOfSquares = NumOfSquares - 1;
        show_count();
        s.Alive = 0;
        // The square's thread may be asleep or waiting for ScreenMutex, which
        // this thread holds; this build's kill gives a waiter's unit back.
        KillThread(s.ThreadID);
        return true;
    }
    return false;
}

} // namespace

void MapTP(Point* p)
{
    const tiltbox::ScreenPoint s = tiltbox::map_touch(p->x, p->y);
    p->x = s.x;
    p->y = s.y;
}

void AccelBlocks(void)
{
    for (;;) {
        int16_t x = 0, y = 0;
        ZOLKA_WaitSemaphore(&SensorMutex);
        while (bmi160_read_accel_x(&x) != 0) {
        }
        while (bmi160_read_accel_y(&y) != 0) {
        }
        ZOLKA_SignalSemaphore(&SensorMutex);
        accelerometerX = x;
        accelerometerY = y;
        velx = tiltbox::tilt_direction_x(x);
        vely = tiltbox::tilt_direction_y(y);
        OS_Sleep(250);
    }
}

void WaitforTap(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&FlagMutex);
        ZOLKA_WaitSemaphore(&ScreenMutex);
        TP_val = TP_ReadXY();
        MapTP(&TP_val);
        const tiltbox::ScreenPoint touch{TP_val.x, TP_val.y};
        const bool removed = remove_square_near(touch);
        ZOLKA_SignalSemaphore(&ScreenMutex);
        if (!removed && NumOfSquares < static_cast<int>(kMaxSquares)) {
            // The thread first: only a square whose thread exists is counted
            // and handed its start, so a refused add leaves neither a stale
            // word in the FIFO nor a count one too high.
            if (ZOLKA_AddThread(SquareThread, kSquarePriority, "Square") == NO_ERROR) {
                writeFIFO(0, TP_val.x);
                writeFIFO(0, TP_val.y);
                ZOLKA_WaitSemaphore(&ScreenMutex);
                NumOfSquares = NumOfSquares + 1;
                show_count();
                ZOLKA_SignalSemaphore(&ScreenMutex);
            }
        }
        OS_Sleep(250);
        GPIO_clearInterruptFlag(GPIO_PORT_P4, GPIO_PIN0);
        GPIO_enableInterrupt(GPIO_PORT_P4, GPIO_PIN0 | GPIO_PIN4);
        Interrupt_enableInterrupt(INT_PORT4);
    }
}

void SquareThread(void)
{
    uint32_t i = 0;
    while (i < kMaxSquares && Squares[i].Alive != 0) ++i;
    if (i == kMaxSquares) KillSelf();   // never: squares are added only while a slot is free
    sqr_t& s = Squares[i];
    s.Alive = 1;
    s.color = COLOR[i % 10];
    s.ThreadID = CurrentlyRunningThread->id;
    s.Xcoor = static_cast<uint16_t>(readFIFO(0));
    s.Ycoor = static_cast<uint16_t>(readFIFO(0));
    for (;;) {
        ZOLKA_WaitSemaphore(&ScreenMutex);
        if (velx != 0 || vely != 0) draw_square(s.Xcoor, s.Ycoor, kBackgroundColour);
        const tiltbox::Velocity v =
            tiltbox::velocity(Mode, i, velx, vely, accelerometerX, accelerometerY, {s.Xvel, s.Yvel});
        s.Xvel = v.x;
        s.Yvel = v.y;
        s.Xcoor = tiltbox::step_axis(s.Xcoor, s.Xvel, tiltbox::kScreenWidth, 315);
        s.Ycoor = tiltbox::step_axis(s.Ycoor, s.Yvel, tiltbox::kScreenHeight, 235);
        draw_square(s.Xcoor, s.Ycoor, s.color);
        ZOLKA_SignalSemaphore(&ScreenMutex);
        OS_Sleep(30);
    }
}

void idle(void) { ZOLKA_Idle(); }
