// The course (a green field in a black border, the white hole near the top
// left, the ball at rest in the middle) and the end of a round on each board.
//
// The end of a round and the start of the next cross the air as repeated
// records, so no single lost datagram can hold either board:
//   host    its end screen repeats the round's end record (gameDone 1) every
//           5 ms until Up; then it repeats its start record (gameDone 0, the
//           next round) until the client sends a record of that round
//   client  its end screen sends its own record (its win flag) every pass
//           until the host's start record of the next round arrives; every
//           record it sends in that round answers the host again
#include "LCD.h"
#include "delay.h"
#include "golf.h"
#include "golf_rules.h"

namespace {
constexpr int32_t kPanelRight = 319;
constexpr int32_t kPanelBottom = 239;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint32_t kEndRecordPeriodMs = 5;
constexpr uint32_t kClientEndPauseMs = 100;

struct CourseRectangle {
    int16_t x0, x1, y0, y1;
    uint16_t color;
};

// The bands reach one column or row beyond the panel; FillOnPanel cuts them.
constexpr CourseRectangle kCourse[] = {
    {0, 320, 0, GREEN_TOP, BLACK},
    {0, 320, GREEN_BOTTOM, 240, BLACK},
    {0, GREEN_LEFT, GREEN_TOP, GREEN_BOTTOM, BLACK},
    {GREEN_RIGHT, 320, GREEN_TOP, GREEN_BOTTOM, BLACK},
    {GREEN_LEFT, GREEN_RIGHT, GREEN_TOP, GREEN_BOTTOM, COURSE_GREEN},
    {HOLE[0], HOLE[1], HOLE[2], HOLE[3], HOLE_WHITE},
};

int32_t Clip(int32_t value, int32_t low, int32_t high)
{
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

uint16_t WinnerColour(void) { return gameState.players[winnerCol == 0 ? 0 : 1].color; }

// Lock order: LCDLock before WifiLock. After the kill the locks are set to 1
// again, which also clears any count left by threads killed while waiting.
void TakeBothLocks(void)
{
    ZOLKA_WaitSemaphore(&LCDLock);
    ZOLKA_WaitSemaphore(&WifiLock);
}

void FreeLocks(void)
{
    ZOLKA_InitSemaphore(&LCDLock, 1);
    ZOLKA_InitSemaphore(&WifiLock, 1);
}
} // namespace

void FillOnPanel(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint16_t color)
{
    if (x1 < 0 || y1 < 0 || x0 > kPanelRight || y0 > kPanelBottom || x1 < x0 || y1 < y0) return;
    LCD_DrawRectangle(static_cast<int16_t>(Clip(x0, 0, kPanelRight)), static_cast<int16_t>(Clip(x1, 0, kPanelRight)),
                      static_cast<int16_t>(Clip(y0, 0, kPanelBottom)),
                      static_cast<int16_t>(Clip(y1, 0, kPanelBottom)), color);
}

uint16_t ReadOnPanel(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x > kPanelRight || y > kPanelBottom) return BLACK;
    return LCD_ReadPixelColor(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

// ---- Course ------------------------------------------------------------------------------------

void drawBackground(void)
{
    ZOLKA_WaitSemaphore(&LCDLock);
    for (const CourseRectangle& r : kCourse) FillOnPanel(r.x0, r.x1, r.y0, r.y1, r.color);
    ZOLKA_SignalSemaphore(&LCDLock);
}

void setupBall(uint16_t Color)
{
    yourBall.currentCenterX = BALL_START_X;
    yourBall.currentCenterY = BALL_START_Y;
    yourBall.xVel = 1;
    yourBall.yVel = 1;
    yourBall.color = Color;
    ZOLKA_WaitSemaphore(&LCDLock);
    FillOnPanel(BALL_START_X - 2, BALL_START_X + 2, BALL_START_Y - 2, BALL_START_Y + 2, Color);
    ZOLKA_SignalSemaphore(&LCDLock);
    inHole = 0;
    yourBall.alive = 0;
}

void clearGameScreen(void)
{
    drawBackground();
    playerPosition = PLAYER0;
    setupBall(BALL_COLOR);
}

// ---- End of round ---------------------------------------------------------------------------------

void EndOfGameHost(void)
{
    TakeBothLocks();
    ZOLKA_KillAllOtherThreads();
    FreeLocks();

    ZOLKA_WaitSemaphore(&LCDLock);
    LCD_Clear(WinnerColour());
    LCD_Text(90, 112, "Ready 4 Next Round", kWhite);
    LCD_Text(93, 124, "Press Up to Start", kWhite);
    ZOLKA_SignalSemaphore(&LCDLock);

    // Up is polled without sleeping; meanwhile the round's end goes to the
    // client again and again.
    uint32_t lastSent = SystemTime;
    SendOwnRecord();
    while (!UpPressed()) {
        if (SystemTime - lastSent >= kEndRecordPeriodMs) {
            SendOwnRecord();
            lastSent = SystemTime;
        }
    }

    gameState.gameDone = 0;
    gameState.player.ready = 1;
    inHole = 0;
    client.win = 0;
    gameState.player.win = 0;
    gameState.player.playerNum = NextRound(gameState.player.playerNum);

    // The start of the next round, until the client answers from it.
    for (;;) {
        SendOwnRecord();
        SpecificPlayerInfo_t record;
        if (ReceiveClientRecord(&record) && record.playerNum == gameState.player.playerNum) {
            client = record;
            break;
        }
    }
    StartThreadSet();
}

void EndOfGameClient(void)
{
    TakeBothLocks();
    DelayMs(kClientEndPauseMs);
    ZOLKA_KillAllOtherThreads();
    LCD_Clear(WinnerColour());
    client.acknowledge = 0;
    gameState.gameDone = 1;

    // This board's end (its win flag) goes to the host on every pass, until
    // the host's start record of the next round arrives; the host's records of
    // the round that ended are passed over.
    const uint8_t nextRound = NextRound(client.playerNum);
    for (;;) {
        SendOwnRecord();
        GameState_t record;
        if (ReceiveStateRecord(&record) && record.gameDone == 0 && record.player.playerNum == nextRound) {
            TakeStateRecord(&record);
            break;
        }
    }
    FreeLocks();

    client.acknowledge = 1;
    inHole = 0;
    client.win = 0;
    gameState.player.win = 0;
    client.playerNum = nextRound;
    SendOwnRecord();
    client.acknowledge = 0;
    StartThreadSet();
}
