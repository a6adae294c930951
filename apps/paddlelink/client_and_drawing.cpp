// The client's play threads (receive the state, send the input record, read
// the joystick), the board set-up at the start of every game, and what both
// boards run to show the game: the drawing thread, the LED score thread and
// the idle thread. Both boards draw the same picture from gamestate.

#include <cstring>

#include "Joystick.h"
#include "LCD.h"
#include "decimal_text.h"
#include "game_rules.h"
#include "lp3943_interface_a.h"
#include "paddlelink.h"
#include "wifi_settings.h"

namespace {
constexpr uint32_t kReceivePauseMs = 1;
constexpr uint32_t kAfterStateMs = 2;
constexpr uint32_t kSendPeriodMs = 5;
constexpr uint32_t kJoystickPeriodMs = 10;
constexpr uint32_t kDrawPeriodMs = 20;
constexpr uint32_t kLedPeriodMs = 100;

constexpr int16_t kScreenRight = SCREEN_WIDTH - 1;
constexpr int16_t kScreenBottom = SCREEN_HEIGHT - 1;
constexpr int16_t kPaddleHalfHeight = 2;
constexpr int16_t kBottomPaddleRow = kScreenBottom - kPaddleHalfHeight;   // rows 235..239
constexpr int16_t kTopPaddleRow = 3;                                        // rows 1..5
static_assert(kBottomPaddleRow == 237);
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;

int16_t PaddleRow(const GeneralPlayerInfo_t* player)
{
    return player->position == BOTTOM ? kBottomPaddleRow : kTopPaddleRow;
}

int16_t Clip(int32_t value, int16_t low, int16_t high)
{
    if (value < low) return low;
    if (value > high) return high;
    return static_cast<int16_t>(value);
}

// A rectangle cut to the screen; nothing when none of it is on the screen.
void FillOnScreen(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint16_t color)
{
    if (x1 < 0 || y1 < 0 || x0 > kScreenRight || y0 > kScreenBottom) return;
    LCD_DrawRectangle(Clip(x0, 0, kScreenRight), Clip(x1, 0, kScreenRight), Clip(y0, 0, kScreenBottom),
                      Clip(y1, 0, kScreenBottom), color);
}

void DrawGamesWon(uint8_t games, uint16_t y, uint16_t color)
{
    // The count as "%u" would give it, cut to its first two digits (games
    // won since power-up fit one byte).
    char full[4];
    DecimalText(full, sizeof full, games);
    const char digits[3] = {full[0], full[1], '\0'};
    LCD_Text(0, y, digits, color);
}
} // namespace

// ---- Client link ------------------------------------------------------------------------

bool TakeStateRecord(const GameState_t* received)
{
    if (!StateRecordValid(*received)) return false;
    GameState_t checked = *received;
    CheckStateRecord(&checked);
    const SpecificPlayerInfo_t own = gamestate.player;
    std::memcpy(&gamestate, &checked, sizeof gamestate);
    gamestate.player = own;
    return true;
}

bool CountsSameGamesWon(const GameState_t* received)
{
    return received->overallScores[0] == gamestate.overallScores[0] &&
           received->overallScores[1] == gamestate.overallScores[1];
}

void ReceiveDataFromHost(void)
{
    for (;;) {
        GameState_t received;
        ZOLKA_WaitSemaphore(&CC3100_SEMAPHORE);
        const long result = ReceiveRecord(received);
        ZOLKA_SignalSemaphore(&CC3100_SEMAPHORE);
        sleep(kReceivePauseMs);
        // A state of the game before must not end this one, nor bring back
        // its balls and points.
        if (result < 0 || !CountsSameGamesWon(&received) || !TakeStateRecord(&received)) continue;
        if (gamestate.gameDone == 1) {
            ZOLKA_AddThread(EndOfGameClient, 0, 0xFFFFFFFF, "END_GAME_CLIENT_");
        }
        sleep(kAfterStateMs);
    }
}

void SendDataToHost(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&CC3100_SEMAPHORE);
        SendRecord(gamestate.player, wifi_settings::kSendTo);
        ZOLKA_SignalSemaphore(&CC3100_SEMAPHORE);
        sleep(kSendPeriodMs);
    }
}

void ReadJoystickClient(void)
{
    int16_t average = 0;
    for (;;) {
        int16_t x = 0;
        int16_t y = 0;
        GetJoystickCoordinates(&x, &y);
        average = JoystickAverage(average, x);
        // The host applies the step and the limits.
        gamestate.player.displacement = JoystickStep(average);
        sleep(kJoystickPeriodMs);
    }
}

// ---- Board set-up -------------------------------------------------------------------------

void InitBoardState(void)
{
    for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
        gamestate.balls[i].alive = 0;
        gamestate.balls[i].color = kWhite;
        gamestate.balls[i].currentCenterX = 0;
        gamestate.balls[i].currentCenterY = 0;
        previousBalls[i] = {NOT_DRAWN, NOT_DRAWN};
    }
    gamestate.gameDone = 0;
    gamestate.numberOfBalls = 0;
    gamestate.winner = 0;
    gamestate.player.ready = 0;
    playerCount = 2;
    ballCount = 0;

    LCD_Clear(kBlack);
    // Each wall two columns wide, its inner column the one the balls and paddles stop at.
    LCD_DrawRectangle(LEFT_WALL_INNER - 1, LEFT_WALL_INNER, 0, SCREEN_HEIGHT, kWhite);
    LCD_DrawRectangle(RIGHT_WALL_INNER, RIGHT_WALL_INNER + 1, 0, SCREEN_HEIGHT, kWhite);
    DrawGamesWon(gamestate.overallScores[0], 223, PLAYER_RED);
    DrawGamesWon(gamestate.overallScores[1], 0, PLAYER_BLUE);
}

// ---- Drawing ---------------------------------------------------------------------------------

void DrawPlayer(GeneralPlayerInfo_t* player)
{
    const int16_t y = PaddleRow(player);
    const int16_t c = player->currentCenter;
    ZOLKA_WaitSemaphore(&LCDREADY);
    FillOnScreen(c - PADDLE_HALF_WIDTH, c + PADDLE_HALF_WIDTH, y - kPaddleHalfHeight, y + kPaddleHalfHeight,
                 player->color);
    ZOLKA_SignalSemaphore(&LCDREADY);
}

void UpdatePlayerOnScreen(PrevPlayer_t* prevPlayerIn, GeneralPlayerInfo_t* outPlayer)
{
    const int16_t c = outPlayer->currentCenter;
    const int16_t p = prevPlayerIn->Center;
    if (c == p) return;
    const int16_t y = PaddleRow(outPlayer);
    const int32_t d = c > p ? c - p : p - c;
    ZOLKA_WaitSemaphore(&LCDREADY);
    if (d > 2 * PADDLE_HALF_WIDTH) {
        // A jump past the paddle's own width: the strips below would leave
        // the columns between the old and the new paddle coloured.
        FillOnScreen(p - PADDLE_HALF_WIDTH, p + PADDLE_HALF_WIDTH, y - kPaddleHalfHeight, y + kPaddleHalfHeight,
                     kBlack);
        FillOnScreen(c - PADDLE_HALF_WIDTH, c + PADDLE_HALF_WIDTH, y - kPaddleHalfHeight, y + kPaddleHalfHeight,
                     outPlayer->color);
    } else if (c > p) {
        FillOnScreen(p - PADDLE_HALF_WIDTH, p - PADDLE_HALF_WIDTH + d, y - kPaddleHalfHeight, y + kPaddleHalfHeight,
                     kBlack);
        FillOnScreen(p + PADDLE_HALF_WIDTH, p + PADDLE_HALF_WIDTH + d, y - kPaddleHalfHeight, y + kPaddleHalfHeight,
                     outPlayer->color);
    } else {
        FillOnScreen(c + PADDLE_HALF_WIDTH, c + PADDLE_HALF_WIDTH + d, y - kPaddleHalfHeight, y + kPaddleHalfHeight,
                     kBlack);
        FillOnScreen(c - PADDLE_HALF_WIDTH, c - PADDLE_HALF_WIDTH + d, y - kPaddleHalfHeight, y + kPaddleHalfHeight,
                     outPlayer->color);
    }
    ZOLKA_SignalSemaphore(&LCDREADY);
    prevPlayerIn->Center = c;
}

void UpdateBallOnScreen(PrevBall_t* previousBall, Ball_t* currentBall, uint16_t outColor)
{
    const int16_t x = currentBall->currentCenterX;
    const int16_t y = currentBall->currentCenterY;
    ZOLKA_WaitSemaphore(&LCDREADY);
    // A ball drawn for the first time has nothing to erase.
    if (previousBall->CenterX != NOT_DRAWN) {
        FillOnScreen(previousBall->CenterX, previousBall->CenterX + BALL_SIZE - 1, previousBall->CenterY,
                     previousBall->CenterY + BALL_SIZE - 1, kBlack);
    }
    FillOnScreen(x, x + BALL_SIZE - 1, y, y + BALL_SIZE - 1, outColor);
    ZOLKA_SignalSemaphore(&LCDREADY);
    previousBall->CenterX = x;
    previousBall->CenterY = y;
}

void DrawObjects(void)
{
    PrevPlayer_t prevPlayers[MAX_NUM_OF_PLAYERS] = {{NOT_DRAWN}, {NOT_DRAWN}};
    for (;;) {
        for (uint32_t i = 0; i < playerCount && i < MAX_NUM_OF_PLAYERS; ++i) {
            if (prevPlayers[i].Center == NOT_DRAWN) {
                DrawPlayer(&gamestate.players[i]);
                prevPlayers[i].Center = gamestate.players[i].currentCenter;
            } else {
                UpdatePlayerOnScreen(&prevPlayers[i], &gamestate.players[i]);
            }
        }
        for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
            Ball_t* ball = &gamestate.balls[i];
            if (ball->alive && !ball->kill) {
                UpdateBallOnScreen(&previousBalls[i], ball, ball->color);
            } else if (ball->kill) {
                // Erases both the last drawn and the final position.
                UpdateBallOnScreen(&previousBalls[i], ball, kBlack);
                previousBalls[i] = {NOT_DRAWN, NOT_DRAWN};
                ball->alive = 0;
                ball->kill = 0;
                ballCount = static_cast<uint8_t>(ballCount - 1);
            }
        }
        sleep(kDrawPeriodMs);
    }
}

// ---- LEDs and idle ------------------------------------------------------------------------------

void MoveLEDs(void)
{
    setLedPwm_lp3943(RED, 0xFF);
    setLedPwm_lp3943(BLUE, 0xFF);
    for (;;) {
        const uint16_t red = RedScoreMask(gamestate.LEDScores[0]);
        const uint16_t blue = BlueScoreMask(gamestate.LEDScores[1]);
        ZOLKA_WaitSemaphore(&LEDREADY);
        setLedMode_lp3943(RED, red);
        setLedMode_lp3943(BLUE, blue);
        ZOLKA_SignalSemaphore(&LEDREADY);
        sleep(kLedPeriodMs);
    }
}

void IdleThread(void) { ZOLKA_Idle(); }
