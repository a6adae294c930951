// The three threads that play this board's ball: the LED power meter that
// fires a shot on Down, the flight that moves the ball one pixel per step and
// slows it in phases, and the drawing thread that redraws the moving ball and
// finds the hole by reading the screen back. They hand over through
// yourBall.alive: the meter sets it to shoot, the flight clears it when the
// ball stops.
#include "LCD.h"
#include "golf.h"
#include "golf_rules.h"
#include "lp3943_interface_a.h"

namespace {
constexpr uint32_t kMeterStepMs = 40;
constexpr uint32_t kInHolePauseMs = 20;
constexpr uint32_t kDrawPeriodMs = 2;
constexpr uint32_t kStepDelaySlackMs = 5;

uint16_t ReadPixel(int32_t x, int32_t y) { return ReadOnPanel(x, y); }
} // namespace

void setBallDirection(void)
{
    int8_t xVel = yourBall.xVel;
    int8_t yVel = yourBall.yVel;
    if (ShotVelocity(direction, &xVel, &yVel)) {
        yourBall.xVel = xVel;
        yourBall.yVel = yVel;
    }
}

void setLEDs(void)
{
    for (;;) {
        int16_t value = 0;
        int16_t add = 1;
        if (inHole == 1) sleep(kInHolePauseMs);
        // While the ball flies this loop is skipped and the thread never
        // sleeps: the less urgent radio threads wait until the ball stops.
        while (yourBall.alive == 0 && inHole == 0) {
            if (DownPressed()) {
                power = PowerFromLevel(value);
                yourBall.alive = 1;
                sleep(kMeterStepMs);
            } else {
                setLedMode_lp3943(GREEN, MeterGreenMask(value));
                setLedMode_lp3943(RED, MeterRedMask(value));
                NextMeterLevel(&value, &add);
                sleep(kMeterStepMs);
            }
        }
    }
}

void MoveBall(void)
{
    Flight flight = FLIGHT_AT_START;
    for (;;) {
        setBallDirection();
        while (yourBall.alive == 1 && inHole == 0) {
            if (flight.first == 1) StartShot(&flight, power);
            BounceAndMove(&yourBall);
            if (CountStep(&flight)) {
                yourBall.alive = 0;
                flight.first = 1;
            }
            sleep(flight.sleepValue - kStepDelaySlackMs);
        }
        sleep(flight.sleepValue);
    }
}

void UpdateBallOnScreen(PrevBall_t* previousBall, Ball_t* currentBall)
{
    const int16_t x = currentBall->currentCenterX;
    const int16_t y = currentBall->currentCenterY;
    ZOLKA_WaitSemaphore(&LCDLock);
    // The hole is the only white on the course; the four corners read are
    // those of the square the next frame erases.
    if (CornersShowHole(x, y, ReadPixel)) {
        inHole = 1;
        if (isHost == 1) {
            gameState.player.win = 1;
            winnerCol = 1;
        } else {
            client.win = 1;
            winnerCol = 0;
        }
    } else {
        FillOnPanel(previousBall->CenterX - 3, previousBall->CenterX + 3, previousBall->CenterY - 3,
                    previousBall->CenterY + 3, COURSE_GREEN);
        FillOnPanel(x - 2, x + 2, y - 2, y + 2, currentBall->color);
    }
    ZOLKA_SignalSemaphore(&LCDLock);
}

void DrawObjects(void)
{
    PrevBall_t prevBalls[3] = {};
    prevBalls[playerPosition] = {yourBall.currentCenterX, yourBall.currentCenterY};
    bool endThreadAdded = false;
    for (;;) {
        if (inHole == 1) {
            // The round's last record, and one end thread: it is more urgent
            // than every play thread and ends them all, this one included.
            if (!endThreadAdded) {
                gameState.gameDone = 1;
                ZOLKA_WaitSemaphore(&WifiLock);
                SendOwnRecord();
                ZOLKA_SignalSemaphore(&WifiLock);
                if (isHost == 1) {
                    ZOLKA_AddThread(EndOfGameHost, 1, "EndGameHost");
                } else {
                    ZOLKA_AddThread(EndOfGameClient, 1, "EndGameClient");
                }
                endThreadAdded = true;
            }
        } else if (yourBall.alive == 1) {
            UpdateBallOnScreen(&prevBalls[playerPosition], &yourBall);
            prevBalls[playerPosition] = {yourBall.currentCenterX, yourBall.currentCenterY};
        }
        sleep(kDrawPeriodMs);
    }
}
