// What both boards run to show the game: the drawing thread (paddles by
// strips, balls as 4 x 4 squares), the LED score bars and the idle thread.
#include "LCD.h"
#include "game_rules.h"
#include "lp3943_interface_b.h"
#include "paddleduo.h"

namespace {
constexpr uint32_t kDrawPeriodMs = 15;
constexpr uint16_t kBlack = 0x0000;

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
    Fill(strips.erase.first, strips.erase.last, top, top + PADDLE_ROWS - 1, kBlack);
    ZOLKA_SignalSemaphore(&LCDMutex);
    ZOLKA_WaitSemaphore(&LCDMutex);
    Fill(strips.paint.first, strips.paint.last, top, top + PADDLE_ROWS - 1, now.color);
    ZOLKA_SignalSemaphore(&LCDMutex);
    ZOLKA_WaitSemaphore(&LCDMutex);
    drawn->currentCenter = c;
    drawn->color = now.color;
    ZOLKA_SignalSemaphore(&LCDMutex);
}

bool Overlap(int32_t first0, int32_t last0, int32_t first1, int32_t last1)
{
    return first0 <= last1 && first1 <= last0;
}

// Two ball squares share a pixel.
bool BallsOverlap(const PrevBall_t& a, int16_t x, int16_t y)
{
    return Overlap(a.CenterX - 2, a.CenterX + 1, x - 2, x + 1) && Overlap(a.CenterY - 2, a.CenterY + 1, y - 2, y + 1);
}

// Paints back the part of a paddle (drawn at `paddle`, rows from `top`) that
// an erased ball square at (x, y) covered.
void RepaintPaddleUnder(const GeneralPlayerInfo_t& paddle, int16_t top, int16_t x, int16_t y)
{
    const int32_t left = paddle.currentCenter - PADDLE_HALF_WIDTH;
    const int32_t right = paddle.currentCenter + PADDLE_HALF_WIDTH - 1;
    const int32_t bottom = top + PADDLE_ROWS - 1;
    if (!PaddleDrawable(paddle.currentCenter) || !Overlap(left, right, x - 2, x + 1) ||
        !Overlap(top, bottom, y - 2, y + 1)) {
        return;
    }
    ZOLKA_WaitSemaphore(&LCDMutex);
    Fill(x - 2 < left ? left : x - 2, x + 1 > right ? right : x + 1, y - 2 < top ? top : y - 2,
         y + 1 > bottom ? bottom : y + 1, paddle.color);
    ZOLKA_SignalSemaphore(&LCDMutex);
}

// Erases a ball where it was drawn: black, and the paddles it covered
// painted back, so no ball leaves a mark wherever a record put it.
void EraseBall(const PrevBall_t& r, const GeneralPlayerInfo_t drawnPaddles[2])
{
    FillBall(r.CenterX, r.CenterY, kBlack);
    RepaintPaddleUnder(drawnPaddles[0], OWN_PADDLE_TOP, r.CenterX, r.CenterY);
    RepaintPaddleUnder(drawnPaddles[1], OTHER_PADDLE_TOP, r.CenterX, r.CenterY);
}

// One pass over the balls. Every ball that has gone or moved is erased where
// it was drawn first; then every live ball that is new, has moved, or lay
// under an erased square is drawn, and where it was drawn is kept. So the
// screen holds the balls of the last state and nothing of earlier ones,
// whatever a record said.
void UpdateBalls(const Ball_t (&now)[MAX_NUM_OF_BALLS], PrevBall_t (&drawn)[MAX_NUM_OF_BALLS],
                 const GeneralPlayerInfo_t drawnPaddles[2])
{
    PrevBall_t erased[MAX_NUM_OF_BALLS];
    uint32_t erasedCount = 0;
    for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
        PrevBall_t& r = drawn[i];
        const Ball_t& b = now[i];
        if (!r.alive || (b.alive && r.CenterX == b.currentCenterX && r.CenterY == b.currentCenterY)) continue;
        EraseBall(r, drawnPaddles);
        erased[erasedCount++] = r;
        r.alive = 0;
    }
    for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
        PrevBall_t& r = drawn[i];
        const Ball_t& b = now[i];
        if (!b.alive) continue;
        bool draw = !r.alive;
        for (uint32_t k = 0; k < erasedCount && !draw; ++k) draw = BallsOverlap(erased[k], b.currentCenterX, b.currentCenterY);
        if (!draw) continue;
        FillBall(b.currentCenterX, b.currentCenterY, b.color);
        r = {b.currentCenterX, b.currentCenterY, 1};
    }
}
} // namespace

void DrawObjects(void)
{
    // The paddles InitBoardState drew count as drawn.
    GeneralPlayerInfo_t previous_player_positions[2] = {player_1, player_2};
    PrevBall_t prev_ball_positions[MAX_NUM_OF_BALLS] = {};
    for (;;) {
        UpdatePaddle(&player_1, &previous_player_positions[0], OWN_PADDLE_TOP);
        UpdatePaddle(&player_2, &previous_player_positions[1], OTHER_PADDLE_TOP);
        Ball_t now[MAX_NUM_OF_BALLS];
        for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) now[i] = balls[i];
        UpdateBalls(now, prev_ball_positions, previous_player_positions);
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

void Idle(void) { ZOLKA_Idle(); }
