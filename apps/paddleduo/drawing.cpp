// What both boards run to show the game: the drawing thread (paddles by
// strips, balls as 4 x 4 squares), the LED score bars and the idle thread.
#include "LCD.h"
#include "game_rules.h"
#include "lp3943_interface_b.h"
#include "paddleduo.h"

namespace {
constexpr uint32_t kDrawPeriodMs = 15;
constexpr uint16_t kBlack = 0x0000;
constexpr int16_t kOwnPaddleTop = 236;
constexpr int16_t kOtherPaddleTop = 0;
constexpr int16_t kPaddleRows = 4;

// Inclusive ranges onto this display's exclusive rectangle ends; the driver
// skips a rectangle that is not wholly on the panel.
void Fill(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint16_t color)
{
    LCD_DrawRectangle(static_cast<int16_t>(x0), static_cast<int16_t>(x1 + 1), static_cast<int16_t>(y0),
                      static_cast<int16_t>(y1 + 1), color);
}

void FillBall(int16_t x, int16_t y, uint16_t color)
{
    Fill(x - 2, x + 1, y - 2, y + 1, color);
}

// Redraws one paddle that has moved since it was last drawn at `drawn`.
void UpdatePaddle(const GeneralPlayerInfo_t* paddle, GeneralPlayerInfo_t* drawn, int16_t top)
{
    const GeneralPlayerInfo_t now = *paddle;
    const int16_t c = now.currentCenter;
    if (c == drawn->currentCenter || !PaddleDrawable(c)) return;
    const PaddleRepaint strips = RepaintPaddle(drawn->currentCenter, c);
    ZOLKA_WaitSemaphore(&LCDMutex);
    Fill(strips.erase.first, strips.erase.last, top, top + kPaddleRows - 1, kBlack);
    ZOLKA_SignalSemaphore(&LCDMutex);
    ZOLKA_WaitSemaphore(&LCDMutex);
    Fill(strips.paint.first, strips.paint.last, top, top + kPaddleRows - 1, now.color);
    ZOLKA_SignalSemaphore(&LCDMutex);
    ZOLKA_WaitSemaphore(&LCDMutex);
    drawn->currentCenter = c;
    ZOLKA_SignalSemaphore(&LCDMutex);
}

void UpdateBall(const Ball_t& b, PrevBall_t* r)
{
    if (!b.alive) {
        // A ball that has left is blacked out where it was last drawn.
        if (r->alive) {
            FillBall(r->CenterX, r->CenterY, kBlack);
            r->alive = 0;
        }
    } else if (!r->alive) {
        // A new ball: drawn, its record keeps the slot's old centre until the next pass.
        FillBall(b.currentCenterX, b.currentCenterY, b.color);
        r->alive = 1;
    } else if (r->CenterX != b.currentCenterX || r->CenterY != b.currentCenterY) {
        FillBall(r->CenterX, r->CenterY, kBlack);
        FillBall(b.currentCenterX, b.currentCenterY, b.color);
        r->CenterX = b.currentCenterX;
        r->CenterY = b.currentCenterY;
    }
}
} // namespace

void DrawObjects(void)
{
    // The paddles InitBoardState drew count as drawn.
    GeneralPlayerInfo_t previous_player_positions[2] = {player_1, player_2};
    PrevBall_t prev_ball_positions[MAX_NUM_OF_BALLS] = {};
    for (;;) {
        UpdatePaddle(&player_1, &previous_player_positions[0], kOwnPaddleTop);
        UpdatePaddle(&player_2, &previous_player_positions[1], kOtherPaddleTop);
        for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
            const Ball_t b = balls[i];
            UpdateBall(b, &prev_ball_positions[i]);
        }
        sleep(kDrawPeriodMs);
    }
}

void MoveLEDs(void)
{
    // Never pauses: at its priority it takes whatever time the more urgent
    // threads leave.
    for (;;) {
        LP3943_LedModeSet(BLUE, BlueLedMask(LEDScores));
        LP3943_LedModeSet(RED, RedLedMask(LEDScores));
    }
}

void Idle(void)
{
    for (;;) {
    }
}
